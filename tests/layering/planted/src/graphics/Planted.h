// A core library including a port.
#include "graphics/Core.h"
#include "platform/Planted.h"
#include "ports/posix/Port.h"
