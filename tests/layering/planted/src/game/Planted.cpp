// A core library including one it may not, and a POSIX header.
#include "game/Planted.h"
#include "graphics/Core.h"
#include "shell/Shared.h"
#include <unistd.h>
#include <vector>
