/*
 * Checks the object list's cursor, its ownership by reference count, and the depth order, passes
 * and collision handling of the derived lists. Most tests fill lists with heap-allocated probes
 * that write their calls and their deletion into one log, so a single vector comparison covers
 * both what happened and in which order. An object is deleted when the last list holding it lets
 * go, so pointers kept by a test are valid only while some list still has the object.
 */
#include "graphics/ObjectList.h"
#include "graphics/SceneObject.h"
#include "graphics/SceneObjectList.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteList.h"

#include "graphics/SceneFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velsker {
namespace {

// Records its calls and its destruction in a log shared by a test.
class Probe : public SceneObject {
public:
    Probe(std::vector<std::string>& log, std::string name, float depth = 0.0f)
        : log_(log)
        , name_(std::move(name))
    {
        setPosition(0.0f, 0.0f, depth);
    }
    ~Probe() override { log_.push_back(name_ + " deleted"); }
    void move() override { log_.push_back(name_ + " move"); }
    void animate() override { log_.push_back(name_ + " animate"); }
    void tick() override { log_.push_back(name_ + " tick"); }
    void draw() override { log_.push_back(name_ + " draw"); }
    const std::string& name() const { return name_; }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

// Walks with the list's own cursor, so the caller's cursor position is lost and the list is left
// without a current entry. The downcast requires that the list holds nothing but probes.
std::vector<std::string> names(ObjectList& list)
{
    std::vector<std::string> result;
    for (SceneObject* object = list.first(); object != nullptr; object = list.next())
        result.push_back(static_cast<Probe*>(object)->name());
    return result;
}

using Names = std::vector<std::string>;

class ObjectListTest : public ::testing::Test {
protected:
    // The caller gets an object nobody owns yet; it must go into a list, whose release then
    // deletes it.
    Probe* probe(const std::string& name, float depth = 0.0f) { return new Probe(log, name, depth); }
    // As a fixture member it outlives the lists local to a test body, whose destructors still
    // write deletions into it.
    std::vector<std::string> log;
};

TEST_F(ObjectListTest, InsertionsRelativeToTheCursor)
{
    ObjectList list;
    list.insertBeforeCursor(probe("b")); // no cursor: at the front
    list.insertAfterCursor(probe("d"));
    list.insertBeforeCursor(probe("a"));
    list.append(probe("e"));
    ASSERT_EQ(list.current()->listRefs(), 1);
    // The list is a, b, d, e here; rewinding and advancing twice puts the cursor on d, so c lands
    // between b and d and the cursor stays on d.
    list.rewind();
    list.advance();
    list.advance();
    list.insertBeforeCursor(probe("c"));
    EXPECT_EQ(static_cast<Probe*>(list.current())->name(), "d");
    list.insertFront(probe("front"));
    EXPECT_EQ(static_cast<Probe*>(list.current())->name(), "front");
    EXPECT_EQ(names(list), (Names{"front", "a", "b", "c", "d", "e"}));
    EXPECT_EQ(list.count(), 6);
}

TEST_F(ObjectListTest, AdvancePastTheLastEntryLeavesNoCursor)
{
    ObjectList list;
    EXPECT_EQ(list.first(), nullptr);
    EXPECT_FALSE(list.advance());
    list.append(probe("a"));
    list.append(probe("b"));
    // One advance already fails after two appends, so appending does not leave the cursor on a.
    EXPECT_FALSE(list.advance());
    EXPECT_EQ(list.current(), nullptr);
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_FALSE(list.advance());
}

TEST_F(ObjectListTest, RemoveFindsTheFirstEntryAndIgnoresAbsentObjects)
{
    ObjectList list;
    Probe* a = probe("a");
    list.append(a);
    list.append(probe("b"));
    // Lives on the stack and never enters the list, so a refused removal must not release it.
    Probe outsider(log, "outsider");

    EXPECT_FALSE(list.remove(&outsider));
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(list.remove(a));
    EXPECT_EQ(names(list), (Names{"b"}));
    // Checked while the list is still alive, since its destructor would add the deletion of b.
    EXPECT_EQ(log, (Names{"a deleted"}));
}

TEST_F(ObjectListTest, RemoveCurrentMovesOnAndReturnsOnlySurvivors)
{
    ObjectList list;
    ObjectList other;
    Probe* shared = probe("shared");
    other.append(shared);
    list.append(probe("lone"));
    list.append(shared);
    list.append(probe("last"));

    // Puts the cursor on the first entry, so the removals below run from front to back.
    list.first();
    EXPECT_EQ(list.removeCurrent(), nullptr); // "lone" had no other holder
    EXPECT_EQ(list.current(), shared);
    // The other list still holds this object, so its count drops from 2 to 1 and the pointer comes
    // back. A null result means either that the object was deleted or that there was no cursor.
    EXPECT_EQ(list.removeCurrent(), shared);
    EXPECT_EQ(shared->listRefs(), 1);
    EXPECT_EQ(list.removeCurrent(), nullptr);
    EXPECT_EQ(list.current(), nullptr); // the end was reached
    EXPECT_EQ(list.removeCurrent(), nullptr);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(log, (Names{"lone deleted", "last deleted"}));
}

TEST_F(ObjectListTest, PurgeExpiredDeletesOnlyUnsharedObjects)
{
    ObjectList list;
    ObjectList other;
    Probe* kept = probe("kept");
    Probe* shared = probe("shared");
    Probe* alone = probe("alone");
    other.append(shared);
    // The expired entries stand at both ends with the survivor between them, so the purge has to
    // unlink the head and the tail.
    for (Probe* p : {shared, kept, alone})
        list.append(p);
    shared->expired = true;
    alone->expired = true;

    list.purgeExpired();
    EXPECT_EQ(names(list), (Names{"kept"}));
    EXPECT_EQ(log, (Names{"alone deleted"}));
    EXPECT_EQ(shared->listRefs(), 1);

    kept->expired = true;
    // Now the only entry goes, which must leave a list that can still be walked.
    list.purgeExpired();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.first(), nullptr);
}

TEST_F(ObjectListTest, SharedObjectSurvivesClearOfOneList)
{
    Probe* shared = probe("shared");
    {
        ObjectList first;
        ObjectList second;
        first.append(shared);
        second.append(shared);
        first.append(probe("only-first"));
        // Each list that holds the object adds one to its count.
        EXPECT_EQ(shared->listRefs(), 2);
        first.clear();
        EXPECT_EQ(first.count(), 0);
        EXPECT_EQ(first.first(), nullptr);
        EXPECT_EQ(shared->listRefs(), 1);
        EXPECT_EQ(log, (Names{"only-first deleted"}));
    }
    // The second list let go at its end, and the object with it.
    EXPECT_EQ(log, (Names{"only-first deleted", "shared deleted"}));
}

TEST_F(ObjectListTest, SavedCursorSurvivesRemovalOfItsEntry)
{
    ObjectList list;
    Probe* b = probe("b");
    list.append(probe("a"));
    list.append(b);
    list.append(probe("c"));
    list.first();
    list.advance();
    list.saveCursor();
    // The saved position stood on b. Removing b has to shift it to c, or restoring would land on a
    // deleted object.
    list.remove(b);
    list.first();
    list.restoreCursor();
    EXPECT_EQ(static_cast<Probe*>(list.current())->name(), "c");
}

TEST_F(ObjectListTest, InsertByDepthKeepsDeepestFirstAndNewestInFrontOfEqualDepth)
{
    SceneObjectList list;
    list.insertByDepth(probe("200", 200.0f)); // into an empty list
    list.insertByDepth(probe("100", 100.0f));
    list.insertByDepth(probe("150", 150.0f));
    EXPECT_EQ(names(list), (Names{"200", "150", "100"}));
    // Goes in behind 200 but ahead of the existing 150, because an entry of equal depth is not
    // passed.
    list.insertByDepth(probe("150 again", 150.0f));
    list.insertByDepth(probe("50", 50.0f));
    EXPECT_EQ(names(list), (Names{"200", "150 again", "150", "100", "50"}));
}

TEST_F(ObjectListTest, PassesRunInListOrderAndDrawSkipsExpired)
{
    SceneObjectList list;
    Probe* first = probe("a");
    list.append(first);
    list.append(probe("b"));
    // One object moves and animates before the next one starts, while ticking is a separate pass
    // over the whole list.
    list.updateAll();
    list.tickAll();
    first->expired = true;
    list.drawAll();
    EXPECT_EQ(log, (Names{"a move", "a animate", "b move", "b animate", "a tick", "b tick", "b draw"}));
}

TEST(SpriteListTest, CollideAgainstNotifiesBothWaysAndRestoresTheCursor)
{
    auto frames = test::singleFrame(test::filledImage(10, 10, 1));
    // Sprites get a plain pointer to the frames, which are declared before the list and so
    // destroyed after the sprites it deletes.
    auto makeSprite = [&](float x, std::uint32_t typeId, std::uint8_t groups) {
        auto* sprite = new Sprite(frames.get());
        sprite->setPosition(x, 100.0f, 0.0f);
        sprite->typeId = typeId;
        sprite->collisionGroups = groups;
        return sprite;
    };
    SpriteList list;
    Sprite* probeSprite = makeSprite(100.0f, 1, 0b01);
    Sprite* hit = makeSprite(105.0f, 2, 0b11);
    Sprite* otherGroup = makeSprite(100.0f, 3, 0b10);
    Sprite* far = makeSprite(200.0f, 4, 0b01);
    for (Sprite* s : {probeSprite, hit, otherGroup, far})
        list.append(s);

    list.first();
    list.advance(); // a caller walking the list stands on "hit"
    // The probe covers columns 95 to 104 and "hit" 100 to 109, and their groups share bit 0. The
    // third sprite lies exactly on the probe, but 0b01 and 0b10 have no common bit; the last one
    // shares the group but is too far away. Each partner of a hit receives the bit of the other's
    // type.
    list.collideAgainst(*probeSprite);

    EXPECT_EQ(list.current(), hit);
    EXPECT_EQ(probeSprite->events, 1u << 2); // itself and the other group skipped
    EXPECT_EQ(hit->events, 1u << 1);
    EXPECT_EQ(otherGroup->events, 0u);
    EXPECT_EQ(far->events, 0u);
}

} // namespace
} // namespace velsker
