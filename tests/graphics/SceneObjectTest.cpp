/*
 * Checks single scene objects: position, lifetime and events, then drawing, collision, frame
 * animation, follower chains, blinking and control by an input device. Pictures are small and
 * built in memory, so expected pixels and boxes can be worked out by hand. Drawing tests paint
 * into a canvas and read pixels back, while the pixel collision test compares the sprites with a
 * slow reference that looks at every pixel. Objects refer to frames, canvas and devices by plain
 * pointer, so each test keeps those alive itself.
 */
#include "graphics/SceneObject.h"
#include "graphics/AnimatedSprite.h"
#include "graphics/ImageObject.h"
#include "graphics/InputDevice.h"
#include "graphics/Sprite.h"

#include "graphics/SceneFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velsker {
namespace {

using test::filledImage;
using test::numberedFrames;
using test::singleFrame;

TEST(SceneObjectTest, PositionsAreTruncatedTowardZero)
{
    struct Case {
        float x, y, z;
        std::int32_t ix, iy, iz;
    };
    // NaN becomes 0 and values out of range stop at the integer limits. A bare cast from float
    // would be undefined for both.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {10.9f, -3.7f, 0.0f, 10, -3, 0},
        {-0.99f, 0.99f, 199.5f, 0, 0, 199},
        {nan, 1e20f, -1e20f, 0, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SceneObject object;
        // Cleared first, so that the check below proves that setPosition raises it.
        object.moved = false;
        object.setPosition(c.x, c.y, c.z);
        EXPECT_EQ(object.ix(), c.ix) << c.x;
        EXPECT_EQ(object.iy(), c.iy) << c.y;
        EXPECT_EQ(object.iz(), c.iz) << c.z;
        EXPECT_TRUE(object.moved);
    }
}

TEST(SceneObjectTest, OffsetsKeepOrMoveDepthAndRefreshIntegers)
{
    SceneObject object;
    object.setPosition(1.5f, 2.5f, 3.5f);
    // The two-argument form leaves depth alone. y becomes -0.5, whose integer is 0 because of
    // truncation; rounding down would give -1.
    object.offsetBy(0.6f, -3.0f);
    EXPECT_EQ(object.position(), (Vec3{2.1f, -0.5f, 3.5f}));
    EXPECT_EQ(object.ix(), 2);
    EXPECT_EQ(object.iy(), 0);
    // The vector form also moves depth, from 3.5 to -0.5, which setPositionXY below then has to
    // preserve.
    object.offsetBy(Vec3{0.0f, 0.0f, -4.0f});
    EXPECT_EQ(object.iz(), 0);
    object.setPositionXY(-7.9f, 8.0f);
    EXPECT_EQ(object.ix(), -7);
    EXPECT_EQ(object.z(), -0.5f);
}

TEST(SceneObjectTest, LifetimeAndAgeSaturation)
{
    SceneObject mortal;
    mortal.lifetime = 0;
    mortal.tick();
    EXPECT_TRUE(mortal.expired);

    SceneObject shortLived;
    shortLived.lifetime = 3;
    // An object survives as many ticks as its lifetime says and expires on the next one: three
    // ticks pass here and the fourth ends it. With lifetime 0 the first tick is already the last.
    for (int i = 0; i < 3; ++i)
        shortLived.tick();
    EXPECT_FALSE(shortLived.expired);
    shortLived.tick();
    EXPECT_TRUE(shortLived.expired);

    SceneObject ancient;
    // The age climbs by one to 0xFFFFFFFE and stays there, so it neither wraps to 0 nor reaches
    // 0xFFFFFFFF.
    ancient.age = 0xFFFFFFFDu;
    for (int i = 0; i < 3; ++i) {
        ancient.tick();
        EXPECT_EQ(ancient.age, 0xFFFFFFFEu);
    }
    EXPECT_FALSE(ancient.expired);
}

TEST(SceneObjectTest, NotifySetsSenderBitAndAnimateClearsEvents)
{
    SceneObject receiver;
    SceneObject sender;
    sender.typeId = 3;
    receiver.notify(sender);
    sender.typeId = 33; // the bit is taken mod 32
    receiver.notify(sender);
    // Type 33 sets bit 1, and the earlier bit 3 stays because notifications accumulate until
    // animate clears them.
    EXPECT_EQ(receiver.events, (1u << 3) | (1u << 1));
    receiver.animate();
    EXPECT_EQ(receiver.events, 0u);
}

class DrawTest : public ::testing::Test {
protected:
    // Each test gets a fresh canvas of zeros, so any other value found on it was drawn by that
    // test.
    void SetUp() override { canvas = filledImage(420, 300, 0); }
    std::unique_ptr<Image> canvas;
};

TEST_F(DrawTest, SpriteDrawsWithHotspotOnPosition)
{
    auto frames = singleFrame(filledImage(75, 104, 9));
    Sprite sprite(frames.get());
    sprite.target = canvas.get();
    sprite.setPosition(200.0f, 150.0f, 0.0f);
    sprite.draw();

    // The hotspot of a 75 x 104 frame is (37, 52), so its top left corner lands at 200 - 37 = 163
    // and 150 - 52 = 98. The checks probe that corner and the opposite one, with neighbours just
    // outside.
    EXPECT_EQ(canvas->row(98)[163], 9);
    EXPECT_EQ(canvas->row(98)[162], 0);
    EXPECT_EQ(canvas->row(97)[163], 0);
    EXPECT_EQ(canvas->row(98 + 103)[163 + 74], 9);
    EXPECT_EQ(canvas->row(98 + 104)[163 + 74], 0);
    EXPECT_EQ(canvas->row(98)[163 + 75], 0);
}

TEST_F(DrawTest, HiddenOrExpiredSpriteDrawsNothing)
{
    auto frames = singleFrame(filledImage(4, 4, 9));
    struct Case {
        bool visible, expired;
    };
    // One case is hidden but alive, the other visible but expired, so either flag alone must stop
    // the drawing.
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        Sprite sprite(frames.get());
        sprite.target = canvas.get();
        sprite.visible = c.visible;
        sprite.expired = c.expired;
        sprite.draw();
        EXPECT_EQ(canvas->row(100)[100], 0);
    }
}

TEST_F(DrawTest, ImageObjectDrawsTopLeftAtPositionBehindSprites)
{
    auto picture = filledImage(3, 2, 5);
    ImageObject object(picture.get());
    EXPECT_EQ(object.kind, 2u);
    // The default depth is greater than that of a sprite, and a list sorted by depth keeps the
    // deepest objects first.
    EXPECT_EQ(object.z(), 200.0f);
    object.target = canvas.get();
    object.setPositionXY(10.0f, 20.0f);
    object.draw();
    // There is no hotspot shift here: the 3 x 2 picture covers columns 10 to 12 and rows 20 to 21.
    EXPECT_EQ(canvas->row(20)[10], 5);
    EXPECT_EQ(canvas->row(21)[12], 5);
    EXPECT_EQ(canvas->row(19)[10], 0);
    EXPECT_EQ(canvas->row(20)[13], 0);
}

TEST(SpriteCollisionTest, BoxesCollideWhenTheyShareAnEdgePixel)
{
    // 10 x 10 frames: hotspot (5, 5), box from -5 to +4 around the position.
    auto frames = singleFrame(filledImage(10, 10, 1));
    struct Case {
        float bx, by;
        bool collide;
    };
    // The fixed sprite covers 95 to 104 on both axes. At 109 the other covers 104 to 113 and
    // shares column 104; at 110 it starts at 105 and misses.
    const Case cases[] = {
        {109.0f, 100.0f, true}, // one shared column
        {110.0f, 100.0f, false}, // adjacent columns
        {91.0f, 100.0f, true}, {90.0f, 100.0f, false}, {100.0f, 109.0f, true}, // one shared row
        {100.0f, 110.0f, false}, {109.0f, 109.0f, true}, // one shared corner pixel
    };
    for (const Case& c : cases) {
        Sprite a(frames.get());
        Sprite b(frames.get());
        a.setPosition(100.0f, 100.0f, 0.0f);
        b.setPosition(c.bx, c.by, 0.0f);
        EXPECT_EQ(a.collidesWith(b), c.collide) << c.bx << "," << c.by;
        EXPECT_EQ(b.collidesWith(a), c.collide) << c.bx << "," << c.by;
        // setPosition raised this flag above, so finding it down shows that the collision test
        // clears it.
        EXPECT_FALSE(a.moved);
    }
}

// A sparse pattern of opaque pixels, so that boxes overlap far more often
// than pixels do.
std::unique_ptr<Image> patternImage(std::int32_t width, std::int32_t height, std::int32_t seed)
{
    auto image = filledImage(width, height, TransparentIndex);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if ((x * 7 + y * 13 + seed) % 11 == 0)
                image->row(y)[x] = 1;
    // filledImage scanned the picture while it was still fully transparent, so it needs another
    // scan after pixels were set.
    image->scanTransparency();
    return image;
}

// Maps a canvas position back into the sprite's frame through position and hotspot. Anything
// outside the frame counts as transparent.
bool opaqueAt(const Sprite& sprite, std::int32_t x, std::int32_t y)
{
    const std::int32_t col = x - (sprite.ix() - sprite.hotspot().x);
    const std::int32_t row = y - (sprite.iy() - sprite.hotspot().y);
    const Image& image = *sprite.image();
    if (col < 0 || row < 0 || col >= image.width() || row >= image.height())
        return false;
    return image.row(row)[col] != TransparentIndex;
}

TEST(SpriteCollisionTest, PixelTestMatchesOpaquePixelsAtEveryAlignment)
{
    auto framesA = singleFrame(patternImage(21, 6, 0));
    auto framesB = singleFrame(patternImage(13, 4, 5));
    Sprite a(framesA.get());
    Sprite b(framesB.get());
    a.pixelCollision = true;
    b.pixelCollision = true;
    a.setPosition(100.0f, 100.0f, 0.0f);

    int hits = 0;
    int misses = 0;
    // The first sprite covers columns 90 to 110 and rows 97 to 102. The offsets carry the second
    // from fully clear on one side to fully clear on the other: at dx -18 it ends at column 88, at
    // +18 it starts at 112.
    for (std::int32_t dy = -6; dy <= 6; ++dy) {
        for (std::int32_t dx = -18; dx <= 18; ++dx) {
            b.setPosition(static_cast<float>(100 + dx), static_cast<float>(100 + dy), 0.0f);
            // The reference result: some canvas pixel is opaque in both sprites. The scanned
            // window contains both sprites at every offset.
            bool expected = false;
            for (std::int32_t y = 80; y < 120 && !expected; ++y)
                for (std::int32_t x = 70; x < 130 && !expected; ++x)
                    expected = opaqueAt(a, x, y) && opaqueAt(b, x, y);
            ASSERT_EQ(a.collidesWith(b), expected) << "dx " << dx << " dy " << dy;
            ASSERT_EQ(b.collidesWith(a), expected) << "dx " << dx << " dy " << dy;
            (expected ? hits : misses) += 1;
        }
    }
    // Both outcomes occur with overlapping boxes, or the test proves little.
    EXPECT_GT(hits, 20);
    EXPECT_GT(misses, 100);
}

TEST(SpriteCollisionTest, PixelTestNeedsBothSprites)
{
    auto framesA = singleFrame(patternImage(8, 8, 0));
    auto framesB = singleFrame(patternImage(8, 8, 1));
    Sprite a(framesA.get());
    Sprite b(framesB.get());
    a.setPosition(100.0f, 100.0f, 0.0f);
    // The seeds differ by 1, so the two pattern sums can never both be divisible by 11 at the same
    // pixel.
    b.setPosition(100.0f, 100.0f, 0.0f); // patterns never share a pixel here
    a.pixelCollision = true;
    // With the flag on one sprite only, the overlapping boxes decide; once both have it, the
    // pixels do.
    EXPECT_TRUE(a.collidesWith(b));
    b.pixelCollision = true;
    EXPECT_FALSE(a.collidesWith(b));
}

TEST(AnimatedSpriteTest, FrameDelayHoldsEachFrameOfTheRange)
{
    auto frames = numberedFrames(6, 2, 2);
    AnimatedSprite sprite(frames.get());
    EXPECT_EQ(sprite.kind, 1u);
    EXPECT_EQ(sprite.lastFrame(), 5);
    // A delay of 2 holds each frame for two extra calls, so the frame changes on every third
    // animate and wraps from 5 back to 3.
    sprite.frameDelay = 2;
    sprite.setFrameRange(3, 5);
    sprite.setAnimating(true);

    // Starts with the frame shown before any animate call: setting the range has already moved the
    // sprite from frame 0 to 3.
    std::vector<std::int32_t> shown{sprite.currentFrame()};
    for (int i = 0; i < 11; ++i) {
        sprite.animate();
        shown.push_back(sprite.currentFrame());
        EXPECT_EQ(sprite.image(), frames->frameAt(static_cast<std::uint16_t>(sprite.currentFrame())));
    }
    EXPECT_EQ(shown, (std::vector<std::int32_t>{3, 3, 3, 4, 4, 4, 5, 5, 5, 3, 3, 3}));
}

TEST(AnimatedSpriteTest, SetFrameRangeKeepsPlaceWhenItFits)
{
    struct Case {
        int steps; // frames advanced within 0..3 first
        std::int32_t first, last, expected;
    };
    // The distance from the start of the old range carries over if the new range has room for it.
    // One step into 0..3 becomes frame 2 + 1 = 3 in 2..4; three steps do not fit into 0..1, so the
    // frame falls back to 0.
    const Case cases[] = {
        {1, 2, 4, 3}, // offset 1 fits
        {3, 0, 1, 0}, // offset 3 does not
        {2, 0, 3, 2}, // the same range changes nothing
        {3, 1, 4, 4}, // offset 3 just fits
    };
    auto frames = numberedFrames(6, 2, 2);
    for (const Case& c : cases) {
        AnimatedSprite sprite(frames.get());
        sprite.setFrameRange(0, 3);
        sprite.setAnimating(true);
        for (int i = 0; i < c.steps; ++i)
            sprite.animate();
        sprite.setAnimating(false);
        sprite.setFrameRange(c.first, c.last);
        EXPECT_EQ(sprite.currentFrame(), c.expected) << c.first << ".." << c.last;
        EXPECT_EQ(sprite.image(), frames->frameAt(static_cast<std::uint16_t>(c.expected)));
    }
}

TEST(AnimatedSpriteTest, FollowersStandAtTheirOffsetsAndMayTakeTheFrame)
{
    auto frames = numberedFrames(4, 2, 2);
    AnimatedSprite leader(frames.get());
    AnimatedSprite copier(frames.get());
    AnimatedSprite other(frames.get());
    leader.appendFollower(copier);
    // Appending to the leader again puts this sprite at the end of the chain, behind the copier.
    leader.appendFollower(other);
    copier.followerOffset = {5.0f, -2.0f};
    copier.followsFrame = true;
    other.followerOffset = {0.0f, 7.0f};

    leader.setPosition(10.0f, 20.0f, 30.0f);
    leader.setFrameRange(2, 3);
    leader.animate();
    EXPECT_EQ(copier.position(), (Vec3{15.0f, 18.0f, 30.0f}));
    // Offsets count from the leader, not from the previous link, which would give (15, 25) here.
    // Depth is taken from the leader as well.
    EXPECT_EQ(other.position(), (Vec3{10.0f, 27.0f, 30.0f}));
    EXPECT_EQ(copier.currentFrame(), 2);
    // Without followsFrame a follower takes only the position and keeps its own frame.
    EXPECT_EQ(other.currentFrame(), 0);

    // A follower does not animate by itself.
    copier.setAnimating(true);
    copier.animate();
    EXPECT_EQ(copier.currentFrame(), 2);
}

TEST(AnimatedSpriteTest, DestroyingTheMiddleOfAChainSplitsIt)
{
    auto frames = numberedFrames(1, 2, 2);
    AnimatedSprite first(frames.get());
    AnimatedSprite third(frames.get());
    // Held by pointer so that it can be destroyed while both neighbours still exist.
    auto second = std::make_unique<AnimatedSprite>(frames.get());
    first.appendFollower(*second);
    first.appendFollower(third);
    ASSERT_EQ(second->nextLink(), &third);

    // The neighbours are not joined to each other; both links to the destroyed sprite must be
    // cleared, or they would dangle.
    second.reset();
    EXPECT_EQ(first.nextLink(), nullptr);
    EXPECT_EQ(first.previousLink(), nullptr);
    EXPECT_EQ(third.previousLink(), nullptr);
    EXPECT_EQ(third.nextLink(), nullptr);
}

TEST(AnimatedSpriteTest, BlinkingShowsVisibleThenHiddenTicks)
{
    auto frames = numberedFrames(1, 2, 2);
    AnimatedSprite sprite(frames.get());
    sprite.setBlinking(true);
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        sprite.animate();
        seen.push_back(sprite.visible);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));

    sprite.setBlinkPeriod(1);
    // Two visible ticks and one hidden tick make a cycle of three. The recorded run enters it on
    // the second visible tick.
    sprite.setBlinkTimes(2, 1);
    seen.clear();
    for (int i = 0; i < 6; ++i) {
        sprite.animate();
        seen.push_back(sprite.visible);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, true, false, true}));

    sprite.animate();
    sprite.animate();
    // The two calls before this complete the visible pair and reach the hidden tick, so switching
    // blinking off has something to undo.
    EXPECT_FALSE(sprite.visible);
    sprite.setBlinking(false);
    EXPECT_TRUE(sprite.visible);
    // Stopping makes the sprite visible at once but leaves the counter where it was.
    EXPECT_EQ(sprite.blinkCounter(), 2);
}

class FakeDevice : public InputDevice {
public:
    // Does nothing, so the levels and positions a test writes stay as they are.
    void update() override {}
};

TEST(AnimatedSpriteTest, ControllerDrivesMovement)
{
    auto frames = numberedFrames(1, 2, 2);
    FakeDevice keys;
    keys.horizontalLevel = 1;
    keys.verticalLevel = -1;
    AnimatedSprite walker(frames.get());
    walker.controller = &keys;
    walker.velocity = {0.0f, 0.0f, 0.5f};
    walker.move();
    // Without an absolute device each level moves the sprite by 5 from its starting point (100,
    // 100, 100), and velocity is added on top.
    EXPECT_EQ(walker.position(), (Vec3{105.0f, 95.0f, 100.5f}));

    FakeDevice pointer;
    pointer.absolute = 1;
    pointer.positionX = 40;
    pointer.positionY = 60;
    AnimatedSprite cursor(frames.get());
    cursor.controller = &pointer;
    cursor.velocity = {1.0f, 2.0f, 3.0f};
    cursor.move();
    // An absolute device replaces x and y before velocity is added: 40 + 1 and 60 + 2. Depth
    // restarts from 0 too, which gives 3 instead of 103.
    EXPECT_EQ(cursor.position(), (Vec3{41.0f, 62.0f, 3.0f}));
}

TEST(InputDeviceTest, ResetKeepsButtonLevels)
{
    FakeDevice device;
    device.button1Level = 1;
    device.button1Edge = 1;
    device.button2Level = 1;
    device.button2Edge = 1;
    device.verticalLevel = -1;
    device.horizontalEdge = 1;
    device.positionX = 3;
    // Button levels survive, so a button held during a reset still reads as held, while edges,
    // direction levels and the position go back to 0.
    device.reset();
    EXPECT_EQ(device.button1Level, 1);
    EXPECT_EQ(device.button2Level, 1);
    EXPECT_EQ(device.button1Edge + device.button2Edge + device.verticalLevel + device.horizontalEdge, 0);
    EXPECT_EQ(device.positionX, 0);
}

} // namespace
} // namespace velsker
