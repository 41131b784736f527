#pragma once
// A guest walking along its counter from the door towards the bartender.
// It takes a full glass that slides into it, drinks it while being pushed
// back towards the door, puts the empty glass down and walks on. Pushed out
// through the door it leaves and scores; reaching the bartender's end it
// causes a warning.

#include "game/GameGlobals.h"
#include "graphics/AnimatedSprite.h"

#include <cstdint>

namespace velsker {

class Glass;

class Guest : public AnimatedSprite {
public:
    static constexpr std::int32_t LookCount = 5;
    static constexpr std::int32_t FramesPerLook = 3;
    static constexpr std::int32_t DrinkTicks = 60;
    // Guests of one lane start this far apart.
    static constexpr std::int32_t Spacing = 35;

    // Guest index of the level (its lane is index mod 4) with look 0 to 4,
    // on the guest frame set (not owned).
    Guest(FrameSet* frames, std::int32_t index, std::int32_t look, GameServices& services);

    void move() override;
    // Leaving, reaching the bartender's end, drinking and catching.
    void tick() override;

    bool drinking() const { return heldGlass != nullptr; }
    // The frame last shown.
    std::uint16_t frame() const { return frame_; }

    std::int32_t index = 0;
    std::int32_t lane = 0;
    std::int32_t stepCounter = 0;
    std::int32_t drinkTimer = 0;
    // The glass being drunk; the lists own it.
    Glass* heldGlass = nullptr;
    bool walkPhase = false;
    std::uint16_t baseFrame = 0;
    bool atBarEnd = false;

private:
    void show(std::uint16_t frame);

    GameServices& services_;
    std::uint16_t frame_ = 0;
};

} // namespace velsker
