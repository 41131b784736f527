#pragma once
// What a player's device looks like to the game: two buttons, each with a
// level (held) and an edge (went down, or for the mouse: was released, in
// this update), two axes with a held direction and a direction pressed in
// this update, and for pointer devices a position. The concrete devices
// fill these fields in update().

#include <cstdint>

namespace velsker {

class InputDevice {
public:
    virtual ~InputDevice() = default;

    // Samples the device once per frame.
    virtual void update() = 0;

    // Drops the edges, the axes and the position; the button levels stay,
    // so a button still held after a reset gives no new edge.
    void reset();

    // Set for devices that report a position (the mouse) rather than
    // directions (the keyboard).
    std::uint8_t absolute = 0;

    std::int32_t button1Level = 0;
    std::int32_t button1Edge = 0;
    std::int32_t button2Level = 0;
    std::int32_t button2Edge = 0;

    // +1 down or right, -1 up or left, 0 none.
    std::int32_t verticalLevel = 0;
    std::int32_t horizontalLevel = 0;
    std::int32_t verticalEdge = 0;
    std::int32_t horizontalEdge = 0;

    std::uint16_t positionX = 0;
    std::uint16_t positionY = 0;

protected:
    InputDevice() = default;
    InputDevice(const InputDevice&) = default;
    InputDevice& operator=(const InputDevice&) = default;
};

} // namespace velsker
