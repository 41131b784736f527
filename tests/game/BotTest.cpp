#include "GameFixture.h"

#include "game/Bot.h"
#include "game/GameLists.h"

#include <optional>
#include <random>

namespace velsker::testing {

namespace {

class BotGame : public GameFixture {
protected:
    // One frame with the bot at the keys, plus the given extra key.
    void botStep(std::optional<Key> extra = std::nullopt)
    {
        const BotKeys decided = bot.decide(*game);
        keys.held.clear();
        if (decided.up)
            keys.held.insert(Key::Up);
        if (decided.down)
            keys.held.insert(Key::Down);
        if (decided.space)
            keys.held.insert(Key::Space);
        if (extra)
            keys.held.insert(*extra);
        step();
    }

    // Every guest and glass of the level is in AllObjects and in one lane
    // list, and nothing piles up.
    void expectListsConsistent()
    {
        std::int32_t inLanes = 0;
        for (std::size_t lane = 0; lane < 4; ++lane)
            inLanes += WalkingGuests[lane].count() + DrinkingGuests[lane].count() + LaneGlasses[lane].count();
        ASSERT_EQ(inLanes, AllObjects.count()) << "frame " << frameNo;
        ASSERT_LE(AllObjects.count(), 200) << "frame " << frameNo;
    }

    Bot bot;
};

} // namespace

TEST_F(BotGame, PlaysPastLevelSixAndBackToTheTitle)
{
    std::int32_t best = 0;
    bool ended = false;
    for (int i = 0; i < 40000 && !ended; ++i) {
        botStep();
        if (game->sceneName() == std::string_view("play"))
            best = std::max(best, game->levelCounter.get());
        ended = best > 0 && game->sceneName() == std::string_view("gameover");
        expectListsConsistent();
    }
    EXPECT_GE(best, 6);
    EXPECT_TRUE(ended);
    EXPECT_GT(game->score(), 1000);
}

// A long run with random key presses between the bot's: nothing crashes,
// the lists stay consistent and bounded (the sanitizer build also checks
// that nothing leaks), and games keep starting and ending.
TEST_F(BotGame, SoaksWithRandomExtraKeys)
{
    std::mt19937 random(2026);
    const Key keysToPress[] = {Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::Enter};
    int gamesEnded = 0;
    bool wasPlaying = false;
    for (int i = 0; i < 60000; ++i) {
        std::optional<Key> extra;
        if (random() % 50 == 0)
            extra = keysToPress[random() % 6];
        if (random() % 20000 == 0)
            game->newGame(); // as F1 would
        botStep(extra);
        const bool playing = game->sceneName() == std::string_view("play");
        gamesEnded += wasPlaying && !playing;
        wasPlaying = playing;
        expectListsConsistent();
    }
    EXPECT_GE(gamesEnded, 1);
}

} // namespace velsker::testing
