#pragma once
// Where things stand and turn round on the four lanes, in back-buffer
// pixels; lane 0 is the top counter and x grows to the right, towards the
// bartender. Each lane lies a little further right than the one above.
// The guests, glasses and bartender read their positions here, and so does
// the alignment check of the room's picture, so the art is measured against
// the very numbers the rules use.

#include <array>
#include <cstdint>

namespace velsker::lanes {

inline constexpr std::size_t Count = 4;

struct GuestLane {
    // A guest left of this has been pushed out and leaves.
    std::int32_t doorX;
    // The row a guest's centre walks along.
    float y;
    // A guest right of this has reached the bartender.
    std::int32_t bartenderEndX;
};

inline constexpr std::array<GuestLane, Count> Guests{{
    {80, 52, 290},
    {65, 91, 295},
    {55, 135, 300},
    {42, 187, 305},
}};

struct GlassLane {
    // Where the bartender puts a new full glass down.
    float launchX;
    float launchY;
    // A full glass left of this breaks.
    std::int32_t doorEndX;
    // An empty glass right of this, uncaught, falls off.
    std::int32_t bartenderEndX;
    // An empty glass right of this is caught by a bartender on its lane.
    std::int32_t catchingZoneStartX;
};

inline constexpr std::array<GlassLane, Count> Glasses{{
    {300, 68, 65, 305, 285},
    {305, 109, 53, 310, 290},
    {310, 155, 41, 315, 295},
    {315, 209, 30, 320, 300},
}};

struct Spot {
    float x;
    float y;
};

// Centre of the bartender's sprite per lane: standing ready, the first
// serving pose (reaching back for the tap) and the second (pushing the
// glass along the counter).
struct BartenderLane {
    Spot standing;
    Spot firstServing;
    Spot secondServing;
};

inline constexpr std::array<BartenderLane, Count> Bartender{{
    {{320, 75}, {327, 77}, {315, 75}},
    {{326, 114}, {335, 115}, {321, 114}},
    {{332, 162}, {348, 164}, {327, 162}},
    {{338, 210}, {360, 214}, {333, 210}},
}};

// Top-left corners of the score digits and of the row of mugs that shows
// the warnings left, at the bottom right of the room.
inline constexpr Spot ScoreDisplayAt{350, 284};
inline constexpr Spot WarningsDisplayAt{350, 264};

} // namespace velsker::lanes
