#pragma once
// Paces the game at one step per 40 ms, switches scenes, runs the game's
// step once per frame, draws only frames that are on time, and keeps the
// play clock. The game derives from it and implements tick.

#include "game/GameEnvironment.h"

#include <cstdint>

namespace velsker {

class Scene;

class FrameTimer {
public:
    static constexpr std::uint32_t DefaultFramePeriod = 40;

    // Starts the frame clock: frame 0 is due now. No scene is current.
    explicit FrameTimer(GameEnvironment& environment);
    virtual ~FrameTimer() = default;
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    // One frame: play clock, pacing sleep, input, scene switch, tick, and
    // drawing when the frame started on time.
    void frame();
    // Forgets the frames that fell due meanwhile (after a modal dialog), so
    // the game goes on at normal speed instead of catching up.
    void resync();
    // The switch happens in a later frame, once the current scene is not busy.
    void requestScene(Scene* scene) { requestedScene_ = scene; }
    Scene* currentScene() const { return currentScene_; }
    Scene* requestedScene() const { return requestedScene_; }
    // Clears the integrity flag and the current game's play time, stops the
    // play clock, and marks the title as showing between games.
    void resetGameState();

    // Whether the last frame drew the current scene into the back buffer.
    bool drewLastFrame() const { return drewLastFrame_; }

    bool startRequested = false;
    bool titleShowing = false;
    bool betweenGames = false;
    // The play scene was current in the last tick; runs the play clock.
    bool inPlay = false;

    std::uint32_t frameCount = 0;
    std::uint32_t framePeriod = DefaultFramePeriod;
    // Clock reading of the current frame, taken before the pacing sleep.
    std::uint32_t frameStamp = 0;
    std::uint32_t startTime = 0;
    // Since when play time runs; 0 while the play clock is stopped.
    std::uint32_t playClockStart = 0;

protected:
    // One game step.
    virtual void tick() = 0;

    GameEnvironment& environment_;

private:
    Scene* currentScene_ = nullptr;
    Scene* requestedScene_ = nullptr;
    bool drewLastFrame_ = false;
};

} // namespace velsker
