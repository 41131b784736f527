// The interfaces may use nothing of ours.
#include <string>
#include "graphics/Core.h"
