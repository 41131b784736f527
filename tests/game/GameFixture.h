#pragma once
// Stand-ins for the world around the game: a scripted keyboard here, the
// virtual clock and the recorders of sounds, window commands and music from
// tests/support/, plus a fixture that runs a whole BarGame frame by frame
// the way the main loop does.

#include "game/BarGame.h"
#include "game/Bartender.h"
#include "game/GameEnvironment.h"
#include "game/GameLists.h"
#include "game/Glass.h"
#include "game/Guest.h"
#include "game/Keyboard.h"
#include "game/Mouse.h"
#include "game/SoundDevice.h"
#include "graphics/Image.h"
#include "platform/KeySource.h"
#include "support/FakeClock.h"
#include "support/RecordingHost.h"
#include "support/RecordingMusic.h"
#include "support/RecordingSound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace velsker::testing {

using test::FakeClock;
using test::RecordingHost;
using test::RecordingMusic;
using test::RecordingSound;

class ScriptedKeys : public KeySource {
public:
    bool keyDown(Key key) override
    {
        ++queries;
        return held.count(key) != 0;
    }
    bool gameWindowInForeground() override { return foreground; }
    std::set<Key> held;
    bool foreground = true;
    int queries = 0;
};

// A whole game on the virtual clock. step() runs frames as the main loop
// does, including turning the title's start command into startRequested.
class GameFixture : public ::testing::Test {
public:
    GameFixture()
    {
        backBuffer_.create(420, 300);
        Image::setBackBuffer(&backBuffer_);
        sound.setOutput(&output);
        sound.setObserver([this](std::uint16_t id, bool) { requests.emplace_back(frameNo, id); });
        game = std::make_unique<BarGame>(environment);
    }
    ~GameFixture() override
    {
        game.reset();
        Image::setBackBuffer(nullptr);
    }

    void step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            ++frameNo;
            game->frame();
            if (host.command == BarGame::StartCommand && game->titleShowing)
                game->startRequested = true;
            host.command = 0;
        }
    }

    // Holds the key for one frame.
    void tap(Key key)
    {
        keys.held.insert(key);
        step();
        keys.held.erase(key);
    }

    // Once the title takes keys (after any pause of the scene before it):
    // presses space and runs until the first frame whose
    // play logic ran (the first guest has taken a step).
    void startPlay()
    {
        for (int i = 0; i < 100 && !(game->currentScene() == &game->titleScene && !game->titleScene.busy); ++i)
            step();
        tap(Key::Space);
        for (int i = 0;
             i < 10 && !(game->sceneName() == std::string_view("play") && guest(0) != nullptr && guest(0)->x() > 80.0f);
             ++i)
            step();
        ASSERT_STREQ(game->sceneName(), "play");
    }

    // The guest with that index, or null.
    static Guest* guest(std::int32_t index)
    {
        for (SceneObject* object = AllObjects.first(); object != nullptr; object = AllObjects.next()) {
            auto* found = dynamic_cast<Guest*>(object);
            if (found != nullptr && found->index == index)
                return found;
        }
        return nullptr;
    }

    // Frames in which the game asked for sound id.
    std::vector<int> soundFrames(std::uint16_t id) const
    {
        std::vector<int> frames;
        for (const auto& [frame, requested] : requests) {
            if (requested == id)
                frames.push_back(frame);
        }
        return frames;
    }

    Bartender& bartender() { return *TheBartender; }

    FakeClock clock;
    ScriptedKeys keys;
    Keyboard keyboard{keys};
    Mouse mouse;
    RecordingSound output;
    SoundDevice sound;
    RecordingHost host;
    RecordingMusic music;
    SoundAndPlayTime soundAndPlayTime;
    GameEnvironment environment{.clock = clock,
        .keyboard = keyboard,
        .mouse = mouse,
        .sound = sound,
        .host = host,
        .music = music,
        .soundAndPlayTime = soundAndPlayTime};
    std::unique_ptr<BarGame> game;
    int frameNo = 0;
    // (frame, wave id) of every sound the game asked for.
    std::vector<std::pair<int, std::uint16_t>> requests;

private:
    Image backBuffer_;
};

} // namespace velsker::testing
