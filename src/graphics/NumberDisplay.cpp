/*
 * Draws a counter's value as a row of digits or icons. draw() reads the value through get(), so
 * drawing also compares the check copy, then passes it to the function for the current mode. Both
 * modes take their starting x from startX() and compute in 64 bits, narrowing an x only when it
 * fits the 32-bit argument of the blit.
 */
#include "graphics/NumberDisplay.h"

#include "graphics/FrameSet.h"
#include "graphics/Image.h"

#include <limits>
#include <string>

namespace velsker {

namespace {

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

} // namespace

NumberDisplay::NumberDisplay()
{
    kind = 3;
}

NumberDisplay::NumberDisplay(FrameSet* digits)
    : digitFrames(digits)
{
    kind = 3;
}

NumberDisplay::NumberDisplay(Image* iconImage, std::int32_t maxIconCount)
    : displayMode(IconMode)
    , icon(iconImage)
    , maxIcons(maxIconCount)
    , spacing(3)
{
    kind = 3;
}

void NumberDisplay::draw()
{
    if (target == nullptr)
        return;
    if (displayMode == IconMode)
        drawIcons(get());
    else
        drawDigits(get());
}

// Integer division truncates toward zero, so an odd width leans right.
std::int64_t NumberDisplay::startX(std::int64_t step, std::int64_t count) const
{
    // The row's width counts the spacing after the last unit too. With step 11 and 3 units it is
    // 33: at x 100 a centred row starts at 100 - 16 = 84, and an AlignEnd row at 67.
    switch (alignment) {
    case AlignCentre: return ix() - step * count / 2;
    case AlignEnd: return ix() - step * count;
    default: return ix();
    }
}

void NumberDisplay::drawIcons(std::int32_t value)
{
    if (icon == nullptr)
        return;
    std::int64_t count = value < 0 ? 0 : value;
    if (count > maxIcons)
        count = maxIcons;
    const std::int64_t step = std::int64_t{icon->width()} + spacing;
    const std::int64_t start = startX(step, count);
    // Icons that would land wholly off the picture are skipped, so that
    // a huge count costs no more than a row across the picture.
    std::int64_t first = 0;
    // With start -100, width 13 and step 16, first is 87 / 16 + 1 = 6: icon 5 at x -20 ends at -7,
    // and icon 6 at -4 is the first to show. A negative step, from a spacing below minus the
    // width, runs the row leftward and mirrors the test.
    if (step > 0 && start + icon->width() <= 0)
        first = (-(start + icon->width())) / step + 1;
    else if (step < 0 && start >= target->width())
        first = (start - target->width()) / -step + 1;
    for (std::int64_t i = first; i < count; ++i) {
        const std::int64_t x = start + step * i;
        if ((step > 0 && x >= target->width()) || (step < 0 && x + icon->width() <= 0))
            break;
        if (step == 0 && i > first)
            break; // every further icon covers the same pixels
        if (fitsInt32(x))
            target->blit(*icon, static_cast<std::int32_t>(x), iy());
    }
}

void NumberDisplay::drawDigits(std::int32_t value)
{
    if (digitFrames == nullptr || digitFrames->current() == nullptr)
        return;
    // Negative values show as 0, so text holds only digits and c - '0' is a frame number from 0 to
    // 9.
    const std::string text = std::to_string(value < 0 ? 0 : value);
    // The frame current on entry sets the step for the whole row, so digits sit evenly only if
    // their frames share one width.
    const std::int64_t step = std::int64_t{digitFrames->current()->width()} + spacing;
    std::int64_t x = startX(step, static_cast<std::int64_t>(text.size()));
    for (const char c : text) {
        digitFrames->selectFrame(static_cast<std::uint16_t>(c - '0'));
        if (fitsInt32(x))
            target->blit(*digitFrames->current(), static_cast<std::int32_t>(x), iy());
        x += step;
    }
}

} // namespace velsker
