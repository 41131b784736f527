#pragma once
// The mouse as an input device: the left button is button 1, the right one
// button 2, and the position is relative to the picture. The window writes
// the levels and the position from its messages; update turns releases into
// edges. The game itself does not read the mouse.

#include "graphics/InputDevice.h"

#include <cstdint>

namespace velsker {

class Mouse : public InputDevice {
public:
    Mouse();

    // Button edge 1 in the update after the button was released.
    void update() override;
    // The base reset, then both previous levels forgotten.
    void reset();

    // From the window's messages.
    void leftButton(bool down);
    void rightButton(bool down);
    // buttons: 1 the left button alone, 2 the right one alone (these set
    // the matching level); the position is in picture coordinates and is
    // stored as 16-bit values.
    void moved(std::uint32_t buttons, std::int32_t pictureX, std::int32_t pictureY);

private:
    std::int32_t previousLeft_ = 0;
    std::int32_t previousRight_ = 0;
};

} // namespace velsker
