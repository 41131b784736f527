/*
 * Window messages store button levels and the position at any time, and update compares the levels
 * with copies kept from its previous call, so a press and release that both fall between two
 * updates leave no edge.
 */
#include "game/Mouse.h"

namespace velsker {

Mouse::Mouse()
{
    absolute = 1;
}

void Mouse::update()
{
    button1Edge = button1Level == 0 && previousLeft_ != 0 ? 1 : 0;
    button2Edge = button2Level == 0 && previousRight_ != 0 ? 1 : 0;
    previousLeft_ = button1Level;
    previousRight_ = button2Level;
}

void Mouse::reset()
{
    InputDevice::reset();
    previousLeft_ = 0;
    previousRight_ = 0;
}

void Mouse::leftButton(bool down)
{
    button1Level = down ? 1 : 0;
}

void Mouse::rightButton(bool down)
{
    button2Level = down ? 1 : 0;
}

void Mouse::moved(std::uint32_t buttons, std::int32_t pictureX, std::int32_t pictureY)
{
    // Only a value of exactly 1 or 2 sets a level, and no value clears one.
    if (buttons == 1)
        button1Level = 1;
    else if (buttons == 2)
        button2Level = 1;
    positionX = static_cast<std::uint16_t>(pictureX);
    positionY = static_cast<std::uint16_t>(pictureY);
}

} // namespace velsker
