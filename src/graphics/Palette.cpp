/*
 * Fills the 256-entry colour table from a ramp or a bitmap's colours, and ends each successful
 * fill with create(), so a new handle marks the new contents. Handles come from one count shared
 * by all palettes.
 */
#include "graphics/Palette.h"

#include "graphics/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velsker {

namespace {

std::uint32_t nextHandle()
{
    static std::uint32_t last = 0;
    // When the count wraps to 0 that number is skipped, since loadFromBitmap() returns 0 for
    // failure.
    if (++last == 0)
        ++last;
    return last;
}

} // namespace

Palette::Palette()
{
    setGradient(0, 236, {255, 255, 255}, {0, 0, 0});
}

std::uint32_t Palette::setGradient(std::int32_t first, std::int32_t count, Rgb from, Rgb to)
{
    // Widening before llabs() gives even the lowest 32-bit count a valid absolute value, which is
    // then capped at 256.
    const std::int64_t n = std::min<std::int64_t>(std::llabs(static_cast<long long>(count)), EntryCount);
    const std::int32_t fromChannels[3] = {from.red & 0xFF, from.green & 0xFF, from.blue & 0xFF};
    const std::int32_t toChannels[3] = {to.red & 0xFF, to.green & 0xFF, to.blue & 0xFF};
    float steps[3] = {};
    // Dividing by n, not n - 1, stops the ramp one step short of the end colour: the constructor's
    // entry 235 gets 255 - trunc(235 * 255 / 236) = 255 - 253 = 2.
    for (int c = 0; c < 3 && n > 0; ++c)
        steps[c] = static_cast<float>(static_cast<double>(toChannels[c] - fromChannels[c]) / static_cast<double>(n));

    float k = 0.0f;
    for (std::int64_t i = 0; i < n; ++i, k += 1.0f) {
        // Entries past the end of the table are not written.
        const std::int64_t index = static_cast<std::int64_t>(first) + i;
        // Skipped entries still advance k, so with first -10 entry 0 gets the colour of step 10.
        if (index < 0 || index >= EntryCount)
            continue;
        std::uint8_t channel[3];
        for (int c = 0; c < 3; ++c)
            channel[c] =
                static_cast<std::uint8_t>(fromChannels[c] + static_cast<std::int32_t>(std::trunc(k * steps[c])));
        entries_[static_cast<std::size_t>(index)] = {channel[0], channel[1], channel[2], NoCollapse};
    }
    return create();
}

std::uint32_t Palette::loadFromBitmap(const ResourceName& name)
{
    const std::optional<Bitmap> bitmap = loadBitmap(name);
    if (!bitmap || bitmap->colours.empty())
        return 0;
    // Entries beyond a short colour table are black.
    for (std::size_t i = 0; i < EntryCount; ++i) {
        const std::array<std::uint8_t, 3> c =
            i < bitmap->colours.size() ? bitmap->colours[i] : std::array<std::uint8_t, 3>{};
        entries_[i] = {c[0], c[1], c[2], NoCollapse};
    }
    return create();
}

std::uint32_t Palette::create()
{
    handle_ = nextHandle();
    return handle_;
}

} // namespace velsker
