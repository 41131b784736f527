// The shared code including a toolkit header.
#include "game/Planted.h"
#include "graphics/Core.h"
#include <QWidget>
