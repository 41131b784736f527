/*
 * Runs the game one frame at a time: FrameTimer::frame() switches to a requested scene once the
 * current one is not busy, then calls tick(), which hands the frame to that scene's rules. In
 * play, the bartender and the objects move first, and the outcome is judged afterwards from flags
 * on TheBartender. A warning or a cleared level starts a busy pause, during which tick() returns
 * early, and the first play tick after it acts on the flag. The object lists, TheBartender and
 * ScoreDisplay are globals that the constructor fills and the destructor releases.
 */
#include "game/BarGame.h"

#include "game/Bartender.h"
#include "game/GameLists.h"
#include "game/Glass.h"
#include "game/Guest.h"
#include "game/Keyboard.h"
#include "game/LaneGeometry.h"
#include "game/LevelGenerator.h"
#include "game/SoundDevice.h"
#include "graphics/DataStream.h"
#include "graphics/ImageObject.h"
#include "platform/Clock.h"

#include <algorithm>

namespace velsker {
namespace {

// Resources of the game.
constexpr int PaletteBitmap = 139;
constexpr int BackgroundImage = 256;
constexpr int OverlayFrameSet = 246;
constexpr int MugIconImage = 257;
constexpr int BarFrameSet = 282;
constexpr int DigitFrameSet = 280;
constexpr int GuestFrameSet = 283;
constexpr int UnusedFrameSetA = 287;
constexpr int UnusedFrameSetB = 288;
constexpr int TuneData = BarGame::TuneResource;

// Frames of the overlay set.
constexpr std::uint16_t GameOverOverlay = 0;
constexpr std::uint16_t StartPromptOverlay = 1;

// Pauses of the play scene, in frames.
constexpr std::uint32_t WarningPause = 40;
constexpr std::uint32_t GameOverPause = 20;
constexpr std::uint32_t LevelClearedPause = 40;
// The game-over screen returns to the title once it has run this long.
constexpr std::uint32_t GameOverFrames = 80;

constexpr std::int32_t LevelClearedPoints = 100;
// Every this many points earns one extra warning.
constexpr std::int64_t ExtraWarningStep = 10000;

// The levels whose guests mostly wear the fifth look.
constexpr bool isCostumeLevel(std::int32_t level)
{
    return level == 9 || level == 15;
}

} // namespace

void clearLevelObjects()
{
    for (std::size_t lane = 0; lane < LaneCount; ++lane) {
        WalkingGuests[lane].clear();
        DrinkingGuests[lane].clear();
    }
    for (SpriteList& glasses : LaneGlasses)
        glasses.clear();
    AllObjects.clear();
}

BarGame::BarGame(GameEnvironment& environment)
    : FrameTimer(environment)
    , services_{.clock = environment.clock, .sound = environment.sound}
{
    titleScene.palette.loadFromBitmap(PaletteBitmap);
    playScene.palette.loadFromBitmap(PaletteBitmap);
    gameOverScene.palette.loadFromBitmap(PaletteBitmap);

    AllObjects.clear();
    for (SpriteList& guests : WalkingGuests)
        guests.clear();
    for (SpriteList& glasses : LaneGlasses)
        glasses.clear();

    // A resource that does not load leaves an empty image or frame set; the
    // game goes on without that picture.
    background_ = std::make_unique<Image>(BackgroundImage);
    overlayFrames_.load(OverlayFrameSet);
    mugIcon_ = std::make_unique<Image>(MugIconImage);
    barFrames_.load(BarFrameSet);
    digitFrames_.load(DigitFrameSet);
    guestFrames_.load(GuestFrameSet);
    extraFrames287_.load(UnusedFrameSetA);
    extraFrames288_.load(UnusedFrameSetB);

    {
        DataStream tune;
        if (tune.open(TuneData))
            environment_.music.load(tune.remainingBytes());
    }

    auto* bartender = new Bartender(&barFrames_, services_);
    bartender->controller = &environment_.keyboard;
    TheBartender = bartender;

    auto* score = new NumberDisplay(&digitFrames_);
    score->setPositionXY(lanes::ScoreDisplayAt.x, lanes::ScoreDisplayAt.y);
    score->spacing = 1;
    score->alignment = NumberDisplay::AlignStart;
    ScoreDisplay = score;

    levelCounter.set(1);

    warningsDisplay.displayMode = NumberDisplay::IconMode;
    warningsDisplay.icon = mugIcon_.get();
    warningsDisplay.maxIcons = 6;
    warningsDisplay.setPositionXY(lanes::WarningsDisplayAt.x, lanes::WarningsDisplayAt.y);
    warningsDisplay.spacing = 3;
    warningsDisplay.alignment = NumberDisplay::AlignStart;
    // Has to precede setupLevel(), which builds nothing while the count is below 1. The bartender
    // must exist by then too, because setupLevel() ends by resetting it.
    warningsDisplay.set(StartingWarnings);

    extraWarningsAwarded.set(0);

    setupLevel();

    // Equal depths: the object added later is drawn first, so the
    // background goes under the overlay.
    titleScene.addObject(new ImageObject(overlayFrames_.frameAt(StartPromptOverlay)));
    titleScene.addObject(new ImageObject(background_.get()));
    gameOverScene.addObject(new ImageObject(overlayFrames_.frameAt(GameOverOverlay)));
    gameOverScene.addObject(new ImageObject(background_.get()));

    newGame();
}

BarGame::~BarGame()
{
    // The guests and glasses point into this game's frame sets.
    clearLevelObjects();
    // The bartender keeps a pointer to barFrames_ and a reference to services_, so it is deleted
    // in the body, before those members are destroyed.
    delete TheBartender;
    TheBartender = nullptr;
    delete ScoreDisplay;
    ScoreDisplay = nullptr;
}

void BarGame::newGame()
{
    // Also drops a pending startRequested, so the title waits for a new one.
    resetGameState();
    requestScene(&titleScene);
    warningsDisplay.set(StartingWarnings);
    ScoreDisplay->set(0);
    levelCounter.set(1);
    // Each game earns its extra warnings from the same thresholds.
    extraWarningsAwarded.set(0);
}

void BarGame::setupLevel()
{
    if (warningsLeft() < 1)
        return;
    LevelStartTime.set(static_cast<std::int32_t>(environment_.clock.now()));
    clearLevelObjects();

    const std::int32_t level = levelCounter.get();
    // The seed depends on the level alone, so rebuilding a level after a lost warning starts from
    // the same seed.
    LevelGenerator generator(static_cast<std::uint32_t>(level) + LevelGenerator::SeedOffset);
    // Level n gets n guests, dealt round the lanes: with four lanes, level 6 fills lanes 0, 1, 2,
    // 3, 0, 1.
    for (std::int32_t i = 0; i < level; ++i) {
        std::int32_t look = 0;
        if (isCostumeLevel(level))
            look = i % 3 == 0 ? i % 4 : 4;
        else
            look = static_cast<std::int32_t>(generator.draw() % 4);
        addToLane(GuestKind, std::make_unique<Guest>(&guestFrames_, i, look, services_), i % LaneCount);
    }
    // Clears lost and levelDone. Left set, they would make the next play tick take another warning
    // or skip a level.
    TheBartender->reset();
}

const char* BarGame::sceneName() const
{
    // Bot::decide() compares these names as text to choose its keys, so a renamed scene must be
    // changed there as well.
    const Scene* scene = currentScene();
    if (scene == &titleScene)
        return "title";
    if (scene == &playScene)
        return "play";
    if (scene == &gameOverScene)
        return "gameover";
    return nullptr;
}

std::int32_t BarGame::score() const
{
    return ScoreDisplay != nullptr ? ScoreDisplay->get() : 0;
}

std::vector<const Guest*> BarGame::guests() const
{
    std::vector<const Guest*> found;
    // first() and next() share one position kept by the list, so do not call this from inside
    // another walk of AllObjects.
    for (SceneObject* object = AllObjects.first(); object != nullptr; object = AllObjects.next()) {
        if (const auto* guest = dynamic_cast<const Guest*>(object))
            found.push_back(guest);
    }
    std::stable_sort(found.begin(), found.end(), [](const Guest* a, const Guest* b) { return a->index < b->index; });
    return found;
}

std::vector<const Glass*> BarGame::glasses() const
{
    std::vector<const Glass*> found;
    for (SceneObject* object = AllObjects.first(); object != nullptr; object = AllObjects.next()) {
        if (const auto* glass = dynamic_cast<const Glass*>(object))
            found.push_back(glass);
    }
    return found;
}

void BarGame::tick()
{
    Scene* scene = currentScene();
    // Set before the busy check, so pauses within the play scene still count as play time in
    // FrameTimer::frame().
    inPlay = scene == &playScene;

    if (environment_.soundAndPlayTime.musicOn)
        environment_.music.play();
    else
        environment_.music.stop();
    environment_.sound.muted = !environment_.soundAndPlayTime.soundEffectsOn;

    if (scene == nullptr || scene->busy)
        return;
    titleShowing = false;

    if (scene == &titleScene)
        tickTitle();
    else if (scene == &playScene)
        tickPlay();
    else if (scene == &gameOverScene)
        tickGameOver();
}

void BarGame::tickTitle()
{
    titleShowing = true;
    const Keyboard& keys = environment_.keyboard;
    if (keys.button1Edge != 0 || keys.button2Edge != 0) {
        // The main loop turns this into startRequested.
        environment_.host.postCommand(StartCommand);
        return;
    }
    if (startRequested) {
        startRequested = false;
        betweenGames = false;
        // The level is built before the switch, which frame() makes at the earliest in the next
        // frame, so the first play tick finds its guests in place.
        setupLevel();
        requestScene(&playScene);
    }
}

void BarGame::tickPlay()
{
    Bartender& bartender = *TheBartender;

    // A warning leaves the flag at 1 through its pause. Unless it is cleared here,
    // Bartender::move() would ignore the keys and the objects would stay still.
    FreezeFlag = 0;
    bartender.move();
    if (FreezeFlag == 0)
        AllObjects.updateAll();
    AllObjects.tickAll();
    AllObjects.purgeExpired();
    bartender.tick();

    // warningSignal is used up at once to start the pause, while lost stays set. The block below
    // is skipped as long as the scene is busy, so the warning is taken off only after the pause.
    if (bartender.warningSignal) {
        bartender.warningSignal = false;
        playScene.startBusy(WarningPause);
        FreezeFlag = 1;
    }

    if (!playScene.busy && bartender.lost) {
        if (warningsLeft() == 0) {
            // frame() does not leave a busy scene, so the requested game-over screen waits until
            // this pause has ended.
            playScene.startBusy(GameOverPause);
            gameOverScene.frameCounter = 0;
            requestScene(&gameOverScene);
            betweenGames = true;
        } else {
            warningsDisplay.add(-1);
            clearLevelObjects();
            // After the last warning nothing is rebuilt and lost stays true. The next play tick
            // then finds 0 warnings and ends the game: starting from 3, the third loss leads
            // there.
            if (warningsLeft() != 0)
                setupLevel();
        }
    }

    // The lane lists hold these objects too. An expired one must leave them as well, or drawPlay()
    // would still draw it and it would not be destroyed.
    AllObjects.purgeExpired();
    for (std::size_t lane = 0; lane < LaneCount; ++lane) {
        WalkingGuests[lane].purgeExpired();
        DrinkingGuests[lane].purgeExpired();
    }
    for (SpriteList& glasses : LaneGlasses)
        glasses.purgeExpired();

    // Must run before the cleared check below. In the opposite order, the still empty AllObjects
    // would earn the points and start the pause again, and the next level would never be reached.
    if (!playScene.busy && bartender.levelDone) {
        levelCounter.add(1);
        setupLevel();
    }

    // The warnings test excludes the list emptied by the last loss, and the busy test excludes a
    // frame that has just raised a warning.
    if (AllObjects.count() == 0 && warningsLeft() != 0 && !playScene.busy) {
        environment_.sound.playEffect(LevelClearedSound);
        clearLevelObjects();
        ScoreDisplay->add(LevelClearedPoints);
        bartender.levelDone = true;
        // Puts the cheering pose on screen for the pause.
        bartender.tick();
        playScene.startBusy(LevelClearedPause);
    }

    // The comparison is strict: 10000 points earn nothing, 10001 earn the first warning and 20001
    // the second. At most one is added per tick, and the 64-bit product cannot overflow.
    if ((std::int64_t{extraWarningsAwarded.get()} + 1) * ExtraWarningStep < ScoreDisplay->get()) {
        extraWarningsAwarded.add(1);
        warningsDisplay.add(1);
    }

    drawPlay();
}

void BarGame::drawPlay()
{
    // Painted back to front: the background covers the previous frame, glasses go over the guests
    // of their lane, and the bartender and counters come last, on top.
    Image::backBuffer().blit(*background_, 0, 0);
    for (std::size_t lane = 0; lane < LaneCount; ++lane) {
        DrinkingGuests[lane].drawAll();
        WalkingGuests[lane].drawAll();
        LaneGlasses[lane].drawAll();
    }
    TheBartender->draw();
    ScoreDisplay->draw();
    warningsDisplay.draw();
}

void BarGame::tickGameOver()
{
    // tickPlay() zeroes the counter when it requests this scene, and a count of 80 is not yet
    // enough. Key presses are reset on the scene switch, so one made in play does not skip this
    // screen.
    if (gameOverScene.frameCounter > GameOverFrames || environment_.keyboard.button1Edge != 0)
        newGame();
}

} // namespace velsker
