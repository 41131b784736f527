// Allowed: a program may use the shell, a port and its toolkit.
#include "ports/posix/Port.h"
#include "shell/Shared.h"
#include <QWidget>
