// A port including a program, and a folder that no row names.
#include "platform/Planted.h"
#include <unistd.h>
#include "programs/tool/Tool.h"
#include "stray/Stray.h"
