#pragma once
// The six game keys as an input device: space is button 1, Enter button 2,
// Left/Right the horizontal axis and Up/Down the vertical one. Sampled once
// per frame, and only while the game window is in the foreground.

#include "graphics/InputDevice.h"

#include <array>
#include <cstdint>

namespace velsker {

class KeySource;

class Keyboard : public InputDevice {
public:
    // The source must outlive the keyboard.
    explicit Keyboard(KeySource& source);

    // Reads the keys and works out levels and edges. Outside the foreground
    // the levels stay as they were but the edges are cleared, so a press
    // sampled just before the focus went is not seen again and again.
    void update() override;
    // The base reset, then the arrow order and the previous readings
    // forgotten, so an arrow still held counts as pressed again.
    void reset();

    // The arrows in the order list, most recently pressed first, as
    // ArrowRight..ArrowUp; NoArrow for an empty slot.
    static constexpr std::int32_t NoArrow = -1;
    static constexpr std::int32_t ArrowRight = 0;
    static constexpr std::int32_t ArrowDown = 1;
    static constexpr std::int32_t ArrowLeft = 2;
    static constexpr std::int32_t ArrowUp = 3;
    const std::array<std::int32_t, 4>& order() const { return order_; }

private:
    void pressArrow(std::int32_t arrow);
    void releaseArrow(std::int32_t arrow);

    KeySource& source_;
    std::array<std::int32_t, 4> order_{NoArrow, NoArrow, NoArrow, NoArrow};
    // Index in order_ of Right, Down, Left, Up; 4 when not held.
    std::array<std::int32_t, 4> orderPositions_{4, 4, 4, 4};
    std::array<bool, 4> previousArrows_{};
};

} // namespace velsker
