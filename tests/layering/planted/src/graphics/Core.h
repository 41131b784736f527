// Allowed: the interfaces.
#include "platform/Planted.h"
