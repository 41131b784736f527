/*
 * Zeroes the edges, axes and position, leaving the button levels and absolute as they were.
 */
#include "graphics/InputDevice.h"

namespace velsker {

void InputDevice::reset()
{
    button1Edge = 0;
    button2Edge = 0;
    verticalLevel = 0;
    horizontalLevel = 0;
    verticalEdge = 0;
    horizontalEdge = 0;
    positionX = 0;
    positionY = 0;
}

} // namespace velsker
