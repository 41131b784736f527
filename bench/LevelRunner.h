#pragma once
// Whole frames of the game at one level with the bot playing: pacing on a
// virtual clock, input, one tick, drawing into the back buffer. The frame
// benchmarks time step(); a level that ended (cleared, or lost) is set up
// again with restart(), which they leave out of the timing.

#include "BotKeySource.h"
#include "game/BarGame.h"
#include "game/Bot.h"
#include "game/GameEnvironment.h"
#include "game/Keyboard.h"
#include "game/Mouse.h"
#include "game/SoundDevice.h"
#include "graphics/Image.h"
#include "support/FakeClock.h"
#include "support/RecordingHost.h"
#include "support/RecordingMusic.h"

#include <cstdint>
#include <cstring>
#include <optional>

namespace velsker::bench {

class LevelRunner {
public:
    explicit LevelRunner(std::int32_t level)
        : level_(level)
    {
        backBuffer_.create(420, 300);
        Image::setBackBuffer(&backBuffer_);
        clock_.recordSleeps = false; // the frame timer sleeps every frame
        game_.emplace(environment_); // after the back buffer, as in the program
        restart();
    }
    ~LevelRunner()
    {
        game_.reset();
        Image::setBackBuffer(nullptr);
    }
    LevelRunner(const LevelRunner&) = delete;
    LevelRunner& operator=(const LevelRunner&) = delete;

    void step()
    {
        keys_.keys = bot_.decide(*game_);
        game_->frame();
    }

    // True once the game has left the level's play: next level, lost, or
    // about to be lost.
    bool levelEnded() { return game_->levelCounter.get() != level_ || !isScene("play") || game_->warningsLeft() < 1; }

    // From wherever the game is, back to the first frame of play on the level.
    void restart()
    {
        game_->newGame();
        keys_.keys = {};
        for (int i = 0; i < 10 && !(isScene("title") && !game_->titleScene.busy); ++i) {
            game_->frame();
        }
        game_->levelCounter.set(level_);
        game_->startRequested = true;
        for (int i = 0; i < 10 && !(isScene("play") && !game_->playScene.busy); ++i) {
            game_->frame();
        }
    }

private:
    bool isScene(const char* name) { return game_->sceneName() && std::strcmp(game_->sceneName(), name) == 0; }

    std::int32_t level_;
    Image backBuffer_;
    test::FakeClock clock_{1000000};
    BotKeySource keys_;
    Keyboard keyboard_{keys_};
    Mouse mouse_;
    SoundDevice sound_;
    test::RecordingHost host_;
    test::RecordingMusic music_;
    SoundAndPlayTime soundAndPlayTime_;
    GameEnvironment environment_{clock_, keyboard_, mouse_, sound_, host_, music_, soundAndPlayTime_};
    Bot bot_;
    std::optional<BarGame> game_;
};

} // namespace velsker::bench
