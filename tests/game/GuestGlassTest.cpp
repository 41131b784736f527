/*
 * Plays the game on the virtual clock and pins down, frame by frame and pixel by pixel, how
 * glasses and guests meet: catching, drinking, falling, and what a warning costs. A test starts
 * play, puts a guest, the bartender or a planted glass in position, then steps until the outcome
 * shows in the lane lists, the objects' flags or the recorded sound requests. Guests walk towards
 * larger x, served glasses run against them to the door, and empty ones slide back to the
 * bartender.
 */
#include "GameFixture.h"

namespace velsker::testing {
namespace {

class GuestGlassTest : public GameFixture {
public:
    // An empty glass sliding back on the lane from x.
    Glass* emptyGlass(std::int32_t lane, float atX)
    {
        auto glass = std::make_unique<Glass>(nullptr, lane, services);
        glass->empty = true;
        glass->setPositionXY(atX, glass->y());
        // The moved pointer hands the glass over to the game; callers only borrow the result, for
        // as long as the game still has the glass.
        return static_cast<Glass*>(addToLane(GlassKind, std::move(glass), lane));
    }

    GameServices services{.clock = clock, .sound = sound};
};

TEST_F(GuestGlassTest, TheBartenderCatchesAnEmptyGlassOnlyInTheCatchingZone)
{
    struct Case {
        const char* name;
        float startX;
        std::int32_t bartenderLane;
        int caughtIn; // frame the glass goes, -1 never
        int fallsIn; // frame it starts to fall, -1 never
    };
    // An empty glass moves two pixels a frame. From 280 it stands at 304 after twelve steps and at
    // 306 after thirteen, where it starts to fall; from 304 the first step takes it there.
    const Case cases[]{
        {"enters the zone", 281, 0, 3, -1}, // 283, 285, then 287 is inside
        {"just past the end", 304, 0, 1, -1},
        {"on another lane", 280, 2, -1, 13},
        {"past the end", 304, 1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->newGame();
        startPlay();
        Glass* glass = emptyGlass(0, c.startX);
        bartender().lane = c.bartenderLane;
        const int start = frameNo;
        int caught = -1;
        int fell = -1;
        float fallY = 0;
        for (int i = 1; i <= 30 && caught < 0 && soundFrames(WarningSound).empty(); ++i) {
            step();
            // The list is asked first because a caught glass is gone and its pointer may no longer
            // be read.
            if (game->glasses().empty()) {
                caught = i;
            } else if (fell < 0 && glass->falling) {
                fell = i;
                fallY = glass->y();
            }
        }
        EXPECT_EQ(caught, c.caughtIn);
        EXPECT_EQ(fell, c.fallsIn);
        if (c.fallsIn > 0) {
            // The fall takes nine more frames and 36 pixels; the warning
            // comes with the break.
            EXPECT_EQ(soundFrames(WarningSound), (std::vector<int>{start + fell + 9}));
            EXPECT_TRUE(glass->broken);
            EXPECT_EQ(glass->y(), fallY + 36.0f);
            EXPECT_EQ(glass->frame(), Glass::BrokenEmptyFrame);
        } else {
            EXPECT_TRUE(soundFrames(WarningSound).empty());
        }
        // Starting a new game does not clear the recorder, so an old warning would end the next
        // case's loop before its first step.
        requests.clear();
    }
}

TEST_F(GuestGlassTest, AGuestDrinksFor61FramesAndPutsTheGlassDownBesideIt)
{
    startPlay();
    guest(0)->setPositionXY(200.0f, 52.0f);
    tap(Key::Space);
    Guest* drinker = guest(0);
    int drinkingFrames = 0;
    float caughtAtX = 0;
    // The first half of the condition waits for the catch, the second follows the drinking to its
    // end; 200 frames bound both.
    for (int i = 0; i < 200 && (drinkingFrames == 0 || drinker->drinking()); ++i) {
        step();
        if (drinker->drinking()) {
            if (drinkingFrames == 0) {
                caughtAtX = drinker->x();
                EXPECT_TRUE(game->glasses().front()->held);
                EXPECT_EQ(DrinkingGuests[0].count(), 1);
                EXPECT_EQ(WalkingGuests[0].count(), 0);
            }
            ++drinkingFrames;
        }
    }
    EXPECT_EQ(drinkingFrames, 61);
    // caughtAtX is taken after the first drinking frame, so 60 more drinking frames and the one
    // that ends the drinking push the guest back 61 pixels, one per frame.
    EXPECT_EQ(drinker->x(), caughtAtX - 61.0f);
    const Glass* glass = game->glasses().front();
    EXPECT_TRUE(glass->empty);
    EXPECT_FALSE(glass->held);
    EXPECT_EQ(glass->x(), static_cast<float>(drinker->ix() + 7));
    EXPECT_EQ(WalkingGuests[0].count(), 1);
    EXPECT_EQ(DrinkingGuests[0].count(), 0);

    // It slides back and is caught by the bartender standing on its lane.
    for (int i = 0; i < 80 && !game->glasses().empty(); ++i)
        step();
    EXPECT_TRUE(game->glasses().empty());
    // A restart after a warning empties the list too, so it is the missing sound that shows the
    // glass was caught.
    EXPECT_TRUE(soundFrames(WarningSound).empty());
}

TEST_F(GuestGlassTest, EachWarningFreezesThePictureFor40FramesThenRestartsTheLevel)
{
    struct Case {
        const char* name;
        void (*arrange)(GuestGlassTest&);
    };
    const Case cases[]{
        {"full glass at the door",
            [](GuestGlassTest& t) {
                t.bartender().lane = 1;
                t.tap(Key::Space);
            }},
        {"empty glass falls off",
            [](GuestGlassTest& t) {
                t.bartender().lane = 2;
                t.emptyGlass(0, 304);
            }},
        {"guest at the bartender", [](GuestGlassTest& t) { t.guest(0)->setPositionXY(290.5f, 52.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->newGame();
        startPlay();
        requests.clear();
        c.arrange(*this);
        for (int i = 0; i < 200 && soundFrames(WarningSound).empty(); ++i)
            step();
        ASSERT_EQ(soundFrames(WarningSound).size(), 1u);
        EXPECT_TRUE(bartender().lost);
        EXPECT_FALSE(bartender().warningSignal) << "taken by the game";
        EXPECT_EQ(bartender().frame(), Bartender::LostFrame);
        EXPECT_EQ(FreezeFlag, 1);

        const float guestX = guest(0)->x();
        std::vector<float> glassXs;
        // The sum of x and y stands for a glass's place, so sliding or falling during the freeze
        // would change it.
        for (const Glass* glass : game->glasses())
            glassXs.push_back(glass->x() + glass->y());
        step(40);
        EXPECT_EQ(guest(0)->x(), guestX);
        std::vector<float> frozenXs;
        for (const Glass* glass : game->glasses())
            frozenXs.push_back(glass->x() + glass->y());
        EXPECT_EQ(frozenXs, glassXs);
        EXPECT_EQ(game->warningsLeft(), 3);

        // Frame 41 takes the warning and sets the level up again: guest 0 is back at its starting
        // x of 80, before its first step.
        step();
        EXPECT_EQ(game->warningsLeft(), 2);
        EXPECT_EQ(guest(0)->x(), 80.0f);
        EXPECT_TRUE(game->glasses().empty());
        EXPECT_FALSE(bartender().lost);
        EXPECT_EQ(bartender().lane, 0);
        EXPECT_EQ(soundFrames(WarningSound).size(), 1u);
    }
}

TEST_F(GuestGlassTest, AFullGlassPassesADrinkingGuestAndTwoBreaksCostOneWarning)
{
    startPlay();
    guest(0)->setPositionXY(150.0f, 52.0f);
    tap(Key::Space);
    step(5);
    tap(Key::Space);
    // The first glass is caught; the second passes the drinking guest and
    // breaks at the door.
    for (int i = 0; i < 200 && soundFrames(WarningSound).empty(); ++i)
        step();
    ASSERT_EQ(soundFrames(WarningSound).size(), 1u);
    EXPECT_TRUE(guest(0)->drinking());
    const auto glasses = game->glasses();
    ASSERT_EQ(glasses.size(), 2u);
    // The newest glass comes first: index 0 is the second serving, index 1 the one the guest is
    // drinking.
    EXPECT_TRUE(glasses[0]->broken);
    EXPECT_EQ(glasses[0]->frame(), Glass::BrokenFullFrame);
    EXPECT_TRUE(glasses[1]->held);
    EXPECT_FALSE(glasses[1]->visible);
    step(41);
    EXPECT_EQ(game->warningsLeft(), 2);
}

} // namespace
} // namespace velsker::testing
