#pragma once
// The windowed picture's whole-number scale: the largest the screen's
// available area holds, and the default the window starts with when no
// scale is asked for. Sizes are in screen pixels.

#include "platform/WindowHost.h"

#include <cstdint>

namespace velsker::WindowScale {

// The scales there are; a stored or requested value outside is no scale.
inline constexpr std::int32_t Smallest = 1;
inline constexpr std::int32_t Largest = LargestWindowScale;

// The client area at scale 1: the picture and the button column.
inline constexpr std::int32_t ClientWidth = 552;
inline constexpr std::int32_t ClientHeight = 300;
// What the window adds around its client area at any scale: the menu bar,
// the caption and the borders, with some room to spare.
inline constexpr std::int32_t FrameWidth = 16;
inline constexpr std::int32_t FrameHeight = 72;

// The largest scale, at most requested, at which the whole window fits an
// available area of that size; at least 1.
std::int32_t fitScale(std::int32_t requested, std::int32_t availableWidth, std::int32_t availableHeight);

// The largest scale at which the client area takes at most 60 % of the
// area's width and height (2 at 1920 x 1080 and 1920 x 1200, 4 at
// 3840 x 2160); at least 1.
std::int32_t defaultScale(std::int32_t availableWidth, std::int32_t availableHeight);

// The scale a window starts with: the requested one, else the stored one
// when it is a scale, else the default, each reduced to what fits.
struct Choice {
    std::int32_t scale = 1;
    // The scale that was asked for (requested or stored) when it had to
    // be reduced to fit; 0 otherwise.
    std::int32_t reducedFrom = 0;
};
Choice choose(std::int32_t requested, std::uint32_t stored, std::int32_t availableWidth, std::int32_t availableHeight);

} // namespace velsker::WindowScale
