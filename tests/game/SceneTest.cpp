#include "game/Scene.h"

#include "graphics/Image.h"
#include "graphics/ImageObject.h"
#include "graphics/SceneObject.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace velsker {
namespace {

// Notes the frame numbers in which it was moved.
class FrameRecorder : public SceneObject {
public:
    FrameRecorder(const std::int32_t& frame, std::vector<std::int32_t>& moves)
        : frame_(frame)
        , moves_(moves)
    {
    }
    void move() override { moves_.push_back(frame_); }

private:
    const std::int32_t& frame_;
    std::vector<std::int32_t>& moves_;
};

TEST(SceneTest, BusyFramesSkipTheSceneAndTheFrameAfterOnlyEndsTheBusyState)
{
    Scene scene;
    EXPECT_TRUE(scene.busy);
    EXPECT_EQ(scene.busyFrames, 0u);

    std::int32_t frame = 0;
    std::vector<std::int32_t> moves;
    std::vector<std::int32_t> logicFrames; // frames in which the game logic would run
    scene.addObject(new FrameRecorder(frame, moves));

    for (frame = 1; frame <= 48; ++frame) {
        scene.update();
        if (!scene.busy)
            logicFrames.push_back(frame);
        if (frame == 5)
            scene.startBusy(40);
    }

    // The first update of a new scene ends its busy state and nothing else.
    // The pause started in frame 5 covers frames 6 to 45, frame 46 ends it,
    // and the scene's objects run again from frame 47.
    EXPECT_EQ(moves, (std::vector<std::int32_t>{2, 3, 4, 5, 47, 48}));
    EXPECT_EQ(logicFrames, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 46, 47, 48}));
    EXPECT_EQ(scene.frameCounter, 6u);
}

TEST(SceneTest, FrameCounterStopsAtItsLargestValue)
{
    Scene scene;
    scene.update();
    scene.frameCounter = std::numeric_limits<std::uint32_t>::max() - 1;
    scene.update();
    scene.update();
    EXPECT_EQ(scene.frameCounter, std::numeric_limits<std::uint32_t>::max());
}

TEST(SceneTest, UpdateTakesInNewObjectsAndDropsExpiredOnes)
{
    Scene scene;
    auto* plain = new SceneObject;
    scene.addObject(plain);
    EXPECT_EQ(plain->kind, 5u); // not a kind the scene knows
    EXPECT_EQ(scene.pendingList.count(), 1);
    EXPECT_EQ(scene.drawList.count(), 0);

    scene.update(); // still busy from construction: nothing taken in
    EXPECT_EQ(scene.pendingList.count(), 1);
    scene.update();
    EXPECT_EQ(scene.pendingList.count(), 0);
    ASSERT_EQ(scene.drawList.count(), 1);
    EXPECT_EQ(plain->listRefs(), 1);
    EXPECT_EQ(plain->age, 1u);

    plain->expired = true;
    scene.update();
    EXPECT_EQ(scene.drawList.count(), 0);
}

TEST(SceneTest, ObjectsOfEqualDepthAreDrawnInReverseOrderOfAdding)
{
    Image canvas;
    canvas.create(4, 4);
    std::fill_n(canvas.pixels().bytes(), canvas.pixels().size(), std::uint8_t{0});
    Image overlay;
    overlay.create(2, 2);
    std::fill_n(overlay.pixels().bytes(), overlay.pixels().size(), std::uint8_t{2});
    Image background;
    background.create(4, 4);
    std::fill_n(background.pixels().bytes(), background.pixels().size(), std::uint8_t{1});

    Scene scene;
    for (Image* image : {&overlay, &background}) {
        auto* object = new ImageObject(image);
        object->target = &canvas;
        scene.addObject(object);
        EXPECT_EQ(object->kind, 2u);
    }
    scene.update();
    scene.update();
    scene.draw();
    EXPECT_EQ(canvas.row(0)[0], 2); // the overlay, added first, drawn last
    EXPECT_EQ(canvas.row(3)[3], 1);
}

} // namespace
} // namespace velsker
