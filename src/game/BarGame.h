#pragma once
// The game: three scenes (title, play, game over), the bartender, the
// guests and glasses of the level, the counters of level, score and
// warnings, and the rules that run once per frame in tick.

#include "game/FrameTimer.h"
#include "game/GameGlobals.h"
#include "game/Scene.h"
#include "graphics/FrameSet.h"
#include "graphics/Image.h"
#include "graphics/NumberDisplay.h"
#include "graphics/ProtectedCounter.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace velsker {

class Guest;
class Glass;

class BarGame : public FrameTimer {
public:
    // Command the title scene posts when space or Enter is pressed.
    static constexpr std::uint16_t StartCommand = 40028;
    static constexpr std::int32_t StartingWarnings = 3;
    // The tune's resource: a MIDI file.
    static constexpr int TuneResource = 239;

    // Loads the pictures and the tune, creates the bartender and the
    // counters, builds level 1 and requests the title scene.
    explicit BarGame(GameEnvironment& environment);
    // Empties the game's lists and destroys the bartender and the score.
    ~BarGame() override;

    // Back to the title with fresh counters. The level's objects stay until
    // the next setupLevel; a running play clock interval is dropped.
    void newGame();
    // (Re)builds the current level: the guests of level n, the bartender
    // reset, the level clock restarted. Does nothing with no warnings left.
    void setupLevel();

    // "title", "play" or "gameover" for the current scene; null before the
    // first switch.
    const char* sceneName() const;

    std::int32_t warningsLeft() const { return warningsDisplay.get(); }
    std::int32_t score() const;

    // The guests in the order of their index, and the glasses in the order
    // in which they move (newest first), as they are in the lists now.
    std::vector<const Guest*> guests() const;
    std::vector<const Glass*> glasses() const;

    Scene titleScene;
    Scene playScene;
    Scene gameOverScene;
    ProtectedCounter levelCounter;
    NumberDisplay warningsDisplay;
    ProtectedCounter extraWarningsAwarded;

protected:
    void tick() override;

private:
    void tickTitle();
    void tickPlay();
    void tickGameOver();
    void drawPlay();

    GameServices services_;
    FrameSet barFrames_;
    FrameSet digitFrames_;
    FrameSet guestFrames_;
    std::unique_ptr<Image> mugIcon_;
    FrameSet overlayFrames_;
    std::unique_ptr<Image> background_;
    // Loaded but not drawn by anything.
    FrameSet extraFrames287_;
    FrameSet extraFrames288_;
};

// Empties the thirteen game lists, lane by lane and AllObjects last; objects
// no list holds any more are destroyed.
void clearLevelObjects();

} // namespace velsker
