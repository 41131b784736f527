#pragma once
// A protected counter that draws its value: as decimal digits taken from a
// frame set whose frame n shows digit n, or as a row of one icon per unit.
// Neither mode uses a hotspot; the position is the top of the row and, by
// alignment, its centre, start or end.

#include "graphics/ProtectedCounter.h"

#include <cstdint>

namespace velsker {

class FrameSet;
class Image;

class NumberDisplay : public ProtectedCounter {
public:
    static constexpr std::uint8_t DigitMode = 0;
    static constexpr std::uint8_t IconMode = 1;

    static constexpr std::int32_t AlignCentre = 0;
    static constexpr std::int32_t AlignStart = 1;
    static constexpr std::int32_t AlignEnd = 2;

    // A digit display without digits, for a counter that is never drawn.
    NumberDisplay();
    // Digits of the set (not owned), spacing 0, starting at x.
    explicit NumberDisplay(FrameSet* digits);
    // At most maxIconCount icons (not owned), spacing 3, starting at x.
    NumberDisplay(Image* iconImage, std::int32_t maxIconCount);

    void draw() override;

    std::uint8_t displayMode = DigitMode;
    FrameSet* digitFrames = nullptr;
    Image* icon = nullptr;
    std::int32_t maxIcons = 0;
    // Added to the glyph or icon width to give the step between them.
    std::int32_t spacing = 0;
    // AlignCentre, AlignStart or AlignEnd; anything else acts as AlignStart.
    std::int32_t alignment = AlignStart;

private:
    void drawIcons(std::int32_t value);
    void drawDigits(std::int32_t value);
    std::int64_t startX(std::int64_t step, std::int64_t count) const;
};

} // namespace velsker
