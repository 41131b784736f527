/*
 * Checks how addToLane files new objects into the game's global lists and when those lists delete
 * them. The tests add sprites that write their name to a log on destruction, so list order and
 * lifetime can both be compared as plain names. The lists outlive a test, so the fixture empties
 * them after each one.
 */
#include "game/GameLists.h"

#include "graphics/Sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velsker {
namespace {

class NamedSprite : public Sprite {
public:
    NamedSprite(std::vector<std::string>& deleted, std::string name)
        : Sprite(nullptr)
        , deleted_(deleted)
        , name_(std::move(name))
    {
    }
    ~NamedSprite() override { deleted_.push_back(name_); }
    const std::string& name() const { return name_; }

private:
    std::vector<std::string>& deleted_;
    std::string name_;
};

using Names = std::vector<std::string>;

// Walks with first() and next(), which leave the position to the list, so nothing else may walk
// the same list meanwhile. The cast is unchecked: the list may hold only NamedSprite objects.
Names names(ObjectList& list)
{
    Names result;
    for (SceneObject* object = list.first(); object != nullptr; object = list.next())
        result.push_back(static_cast<NamedSprite*>(object)->name());
    return result;
}

void clearGameLists()
{
    AllObjects.clear();
    for (std::size_t lane = 0; lane < LaneCount; ++lane) {
        WalkingGuests[lane].clear();
        DrinkingGuests[lane].clear();
        LaneGlasses[lane].clear();
    }
}

class GameListsTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so sprites still listed can write their
    // names into deleted while it exists.
    void TearDown() override { clearGameLists(); }
    Sprite* add(std::int32_t kind, const std::string& name, std::int32_t lane)
    {
        return addToLane(kind, std::make_unique<NamedSprite>(deleted, name), lane);
    }
    Names deleted;
};

TEST_F(GameListsTest, GuestsGoBehindAndGlassesInFrontOfAllObjects)
{
    add(GuestKind, "guest 0", 1);
    add(GuestKind, "guest 1", 1);
    add(GlassKind, "glass 0", 1);
    add(GlassKind, "glass 1", 3);
    Sprite* last = add(GuestKind, "guest 2", 0);

    // Guests join at the back and glasses at the front: glass 0 goes ahead of the guests, then
    // glass 1 ahead of glass 0. The lane lists put the newest first.
    EXPECT_EQ(names(AllObjects), (Names{"glass 1", "glass 0", "guest 0", "guest 1", "guest 2"}));
    EXPECT_EQ(names(WalkingGuests[1]), (Names{"guest 1", "guest 0"}));
    EXPECT_EQ(names(WalkingGuests[0]), (Names{"guest 2"}));
    EXPECT_EQ(names(LaneGlasses[1]), (Names{"glass 0"}));
    EXPECT_EQ(names(LaneGlasses[3]), (Names{"glass 1"}));
    EXPECT_EQ(DrinkingGuests[1].count(), 0);
    EXPECT_EQ(WalkingGuests[3].count(), 0);
    ASSERT_NE(last, nullptr);
    // One reference comes from AllObjects, the other from the lane's list.
    EXPECT_EQ(last->listRefs(), 2);
}

TEST_F(GameListsTest, AnObjectLivesUntilBothListsLetGo)
{
    Sprite* guest = add(GuestKind, "guest", 2);
    AllObjects.remove(guest);
    EXPECT_TRUE(deleted.empty());
    WalkingGuests[2].remove(guest);
    EXPECT_EQ(deleted, (Names{"guest"}));
}

TEST_F(GameListsTest, IgnoredObjectsAreDeletedNotListed)
{
    struct Case {
        std::int32_t kind;
        std::int32_t lane;
    };
    // Kinds 1 and 4 are neither guest nor glass; lanes 4 and -1 lie just outside the valid 0 to 3.
    const Case cases[] = {{1, 0}, {4, 2}, {GuestKind, 4}, {GlassKind, -1}};
    for (const Case& c : cases) {
        deleted.clear();
        EXPECT_EQ(add(c.kind, "ignored", c.lane), nullptr) << c.kind << " on " << c.lane;
        EXPECT_EQ(deleted, (Names{"ignored"}));
    }
    EXPECT_EQ(AllObjects.count(), 0);
    EXPECT_EQ(addToLane(GuestKind, nullptr, 0), nullptr);
}

} // namespace
} // namespace velsker
