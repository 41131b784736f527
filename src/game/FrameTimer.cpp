#include "game/FrameTimer.h"

#include "game/Keyboard.h"
#include "game/Mouse.h"
#include "game/Scene.h"
#include "graphics/IntegrityFlag.h"
#include "platform/Clock.h"

namespace velsker {

FrameTimer::FrameTimer(GameEnvironment& environment)
    : environment_(environment)
{
    startTime = environment_.clock.now();
}

void FrameTimer::frame()
{
    Clock& clock = environment_.clock;

    // Play time covers the frames in which the last tick found the play
    // scene current.
    if (inPlay) {
        if (playClockStart == 0)
            playClockStart = clock.now();
    } else if (playClockStart != 0) {
        const std::uint32_t played = clock.now() - playClockStart;
        environment_.soundAndPlayTime.gamePlayTime += played;
        environment_.soundAndPlayTime.runPlayTime += played;
        playClockStart = 0;
    }

    // A frame that starts on time or early sleeps to its slot and is drawn;
    // a late one neither sleeps nor draws, so the loop catches up by ticking.
    frameStamp = clock.now();
    const std::uint32_t target = frameCount * framePeriod;
    const std::uint32_t elapsed = frameStamp - startTime;
    const bool onTime = target > elapsed;
    if (onTime)
        clock.sleep(target - elapsed);

    environment_.keyboard.update();
    environment_.mouse.update();

    if (requestedScene_ != nullptr) {
        if (currentScene_ != nullptr)
            currentScene_->update();
        if ((currentScene_ == nullptr || !currentScene_->busy) && requestedScene_ != currentScene_) {
            currentScene_ = requestedScene_;
            currentScene_->enter();
            // Presses sampled in this frame belong to the old scene.
            environment_.keyboard.reset();
            environment_.mouse.reset();
        }
    }

    tick();

    drewLastFrame_ = false;
    if (requestedScene_ != nullptr && onTime && currentScene_ != nullptr) {
        environment_.host.setPaletteSource(&currentScene_->palette);
        currentScene_->draw();
        drewLastFrame_ = true;
    }

    frameCount += 1;
}

void FrameTimer::resync()
{
    if (framePeriod != 0)
        frameCount = (environment_.clock.now() - startTime) / framePeriod;
}

void FrameTimer::resetGameState()
{
    clearIntegrityFlag();
    environment_.soundAndPlayTime.gamePlayTime = 0;
    playClockStart = 0;
    inPlay = false;
    startRequested = false;
    titleShowing = true;
    betweenGames = true;
}

} // namespace velsker
