/*
 * Fits the window to the screen by integer division of the available area by the client size,
 * rounding down. choose settles on the requested, stored or default scale and passes it through
 * fitScale.
 */
#include "shell/WindowScale.h"

#include <algorithm>

namespace velsker::WindowScale {

std::int32_t fitScale(std::int32_t requested, std::int32_t availableWidth, std::int32_t availableHeight)
{
    const std::int32_t across = (availableWidth - FrameWidth) / ClientWidth;
    const std::int32_t down = (availableHeight - FrameHeight) / ClientHeight;
    // An area too small for scale 1 can divide to 0; the clamp lifts that to 1.
    return std::clamp(std::min({requested, across, down}), Smallest, Largest);
}

std::int32_t defaultScale(std::int32_t availableWidth, std::int32_t availableHeight)
{
    const std::int32_t across = availableWidth * 3 / 5 / ClientWidth;
    const std::int32_t down = availableHeight * 3 / 5 / ClientHeight;
    return std::clamp(std::min(across, down), Smallest, Largest);
}

Choice choose(std::int32_t requested, std::uint32_t stored, std::int32_t availableWidth, std::int32_t availableHeight)
{
    std::int32_t wanted = requested;
    if (wanted < Smallest || wanted > Largest) {
        // The comparison is unsigned, so a huge stored value is rejected before the cast.
        wanted = stored >= Smallest && stored <= Largest ? static_cast<std::int32_t>(stored) : 0;
    }
    if (wanted == 0) {
        return {fitScale(defaultScale(availableWidth, availableHeight), availableWidth, availableHeight), 0};
    }
    const std::int32_t scale = fitScale(wanted, availableWidth, availableHeight);
    // Asking for 5 at 1920 x 1080 gives {3, 5}, as 1904 / 552 and 1008 / 300 are both 3.
    return {scale, scale < wanted ? wanted : 0};
}

} // namespace velsker::WindowScale
