#pragma once
// The game's thirteen object lists of guests and glasses. Every object of a
// level is held by AllObjects, which fixes the order of move and tick, and
// by exactly one lane list, which fixes the drawing order and lets a guest
// find the glasses of its counter; it is deleted once both have let go.
//
// The lists are constant-initialised, so they exist before any other
// static object is constructed and may be used from static constructors.
// They let go of whatever they still hold when the program ends.

#include "game/LaneGeometry.h"
#include "graphics/SpriteList.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velsker {

class Sprite;

inline constexpr std::int32_t LaneCount = static_cast<std::int32_t>(lanes::Count);

// The kinds addToLane accepts.
inline constexpr std::int32_t GuestKind = 2;
inline constexpr std::int32_t GlassKind = 3;

extern SpriteList AllObjects;
// The guests of a lane that hold no glass.
extern std::array<SpriteList, LaneCount> WalkingGuests;
// The guests of a lane that hold a glass.
extern std::array<SpriteList, LaneCount> DrinkingGuests;
// The glasses of a lane, in every state.
extern std::array<SpriteList, LaneCount> LaneGlasses;

// Hands a new object of the level to the lists of a lane from 0 to 3: a
// guest is appended to AllObjects and put at the front of its lane's
// WalkingGuests; a glass is put at the front of AllObjects and of its lane's
// LaneGlasses. Returns the object, now owned by the lists. Any other kind
// or lane is ignored: the object is then deleted and null is returned.
Sprite* addToLane(std::int32_t kind, std::unique_ptr<Sprite> object, std::int32_t lane);

} // namespace velsker
