/*
 * Tests Keyboard, Mouse and SoundDevice on their own, without a running game. Scripted keys or
 * direct calls feed the input classes, and an update then turns them into levels, which last while
 * a key is held, and edges, which last for a single update. The sound tests record what reaches
 * the output and what the observer is told.
 */
#include "GameFixture.h"

namespace velsker::testing {
namespace {

// keys must stay declared before keyboard, which is constructed from it.
struct KeyboardRig {
    ScriptedKeys keys;
    Keyboard keyboard{keys};

    // Replaces the whole set of held keys, so a key left out of the next call counts as released.
    void frame(std::set<Key> held)
    {
        keys.held = std::move(held);
        keyboard.update();
    }
};

TEST(KeyboardTest, SpaceGivesOneEdgeAndThenOnlyTheLevel)
{
    KeyboardRig rig;
    rig.frame({Key::Space});
    EXPECT_EQ(rig.keyboard.button1Edge, 1);
    EXPECT_EQ(rig.keyboard.button1Level, 1);
    rig.frame({Key::Space});
    EXPECT_EQ(rig.keyboard.button1Edge, 0);
    EXPECT_EQ(rig.keyboard.button1Level, 1);
    rig.frame({});
    EXPECT_EQ(rig.keyboard.button1Level, 0);
    rig.frame({Key::Enter});
    EXPECT_EQ(rig.keyboard.button2Edge, 1);
    EXPECT_EQ(rig.keyboard.button1Edge, 0);
}

TEST(KeyboardTest, TheMoreRecentArrowOfAnAxisWins)
{
    struct Frame {
        std::set<Key> held;
        std::int32_t verticalEdge;
        std::int32_t verticalLevel;
        std::int32_t horizontalEdge;
        std::int32_t horizontalLevel;
    };
    // Down and Right give 1, Up and Left give -1. An edge appears only when a newly pressed arrow
    // takes over the axis; falling back to an arrow that is still held changes the level without
    // an edge.
    const std::vector<Frame> script{
        {{Key::Down}, 1, 1, 0, 0},
        {{Key::Down, Key::Up}, -1, -1, 0, 0},
        {{Key::Down}, 0, 1, 0, 0}, // releasing Up gives Down back
        {{}, 0, 0, 0, 0},
        {{Key::Up, Key::Down}, -1, -1, 0, 0}, // both at once: Up wins
        {{}, 0, 0, 0, 0},
        {{Key::Left, Key::Right}, 0, 0, -1, -1}, // both at once: Left wins
        {{Key::Left}, 0, 0, 0, -1},
        {{Key::Left, Key::Right}, 0, 0, 1, 1},
    };
    KeyboardRig rig;
    for (std::size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(i);
        rig.frame(script[i].held);
        EXPECT_EQ(rig.keyboard.verticalEdge, script[i].verticalEdge);
        EXPECT_EQ(rig.keyboard.verticalLevel, script[i].verticalLevel);
        EXPECT_EQ(rig.keyboard.horizontalEdge, script[i].horizontalEdge);
        EXPECT_EQ(rig.keyboard.horizontalLevel, script[i].horizontalLevel);
    }
    // In the last row Right was pressed while Left stayed down, so the order runs from the newest
    // held arrow to the oldest, followed by empty places.
    EXPECT_EQ(rig.keyboard.order()[0], Keyboard::ArrowRight);
    EXPECT_EQ(rig.keyboard.order()[1], Keyboard::ArrowLeft);
    EXPECT_EQ(rig.keyboard.order()[2], Keyboard::NoArrow);
}

TEST(KeyboardTest, OutOfTheForegroundLevelsFreezeAndEdgesClear)
{
    KeyboardRig rig;
    rig.frame({Key::Space, Key::Down});
    ASSERT_EQ(rig.keyboard.button1Edge, 1);
    ASSERT_EQ(rig.keyboard.verticalEdge, 1);

    rig.keys.foreground = false;
    // The counter shows whether update() asked for any key at all, which the frozen levels alone
    // would not prove.
    const int queries = rig.keys.queries;
    rig.frame({Key::Enter, Key::Up});
    EXPECT_EQ(rig.keys.queries, queries) << "no key is read for another window";
    EXPECT_EQ(rig.keyboard.button1Edge, 0);
    EXPECT_EQ(rig.keyboard.verticalEdge, 0);
    EXPECT_EQ(rig.keyboard.button1Level, 1);
    EXPECT_EQ(rig.keyboard.verticalLevel, 1);
    EXPECT_EQ(rig.keyboard.button2Edge, 0);

    rig.keys.foreground = true;
    // The first update back in the foreground compares with the frozen state: Enter was up, so it
    // gives an edge, Down gives way to Up, and Space is found released.
    rig.frame({Key::Enter, Key::Up});
    EXPECT_EQ(rig.keyboard.button2Edge, 1);
    EXPECT_EQ(rig.keyboard.verticalEdge, -1);
    EXPECT_EQ(rig.keyboard.button1Level, 0);
}

TEST(KeyboardTest, AfterAResetAHeldArrowPressesAgainButAHeldSpaceDoesNot)
{
    KeyboardRig rig;
    rig.frame({Key::Down, Key::Space});
    // reset() sets the arrow's level to 0 but keeps the button's at 1. The next update therefore
    // sees a new press of Down, while Space still counts as held.
    rig.keyboard.reset();
    EXPECT_EQ(rig.keyboard.verticalEdge, 0);
    EXPECT_EQ(rig.keyboard.button1Edge, 0);
    EXPECT_EQ(rig.keyboard.verticalLevel, 0);
    EXPECT_EQ(rig.keyboard.button1Level, 1);
    rig.frame({Key::Down, Key::Space});
    EXPECT_EQ(rig.keyboard.verticalEdge, 1);
    EXPECT_EQ(rig.keyboard.button1Edge, 0);
}

TEST(MouseTest, AReleaseGivesAnEdgeInTheNextUpdate)
{
    Mouse mouse;
    EXPECT_EQ(mouse.absolute, 1);
    // Button calls only store the state; the edge is worked out in update() by comparison with the
    // previous update, and it marks the release, not the press.
    mouse.leftButton(true);
    mouse.update();
    EXPECT_EQ(mouse.button1Edge, 0);
    mouse.leftButton(false);
    mouse.update();
    EXPECT_EQ(mouse.button1Edge, 1);
    mouse.update();
    EXPECT_EQ(mouse.button1Edge, 0);

    mouse.moved(2, 30, -1);
    EXPECT_EQ(mouse.button2Level, 1);
    EXPECT_EQ(mouse.positionX, 30);
    // Coordinates are kept in 16 bits without a sign, so -1 reads as 0xFFFF.
    EXPECT_EQ(mouse.positionY, 0xFFFF);
    // This update notes button 2 as pressed. Without the reset that follows, the release would
    // give an edge as it did for button 1.
    mouse.update();
    mouse.reset();
    mouse.rightButton(false);
    mouse.update();
    EXPECT_EQ(mouse.button2Edge, 0) << "a reset forgets the earlier level";
}

TEST(SoundDeviceTest, MutedEffectsAreReportedButNotPlayed)
{
    RecordingSound output;
    SoundDevice device(&output);
    std::vector<std::pair<std::uint16_t, bool>> seen;
    device.setObserver([&](std::uint16_t id, bool muted) { seen.emplace_back(id, muted); });
    device.playEffect(230);
    device.muted = true;
    device.playEffect(229);
    EXPECT_EQ(output.played, (std::vector<std::uint16_t>{230}));
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint16_t, bool>>{{230, false}, {229, true}}));

    SoundDevice silent;
    silent.playEffect(228); // no output at all: nothing to do, nothing breaks
}

TEST(SoundDeviceTest, TheProbeNamesWhatFailedOrNothing)
{
    struct Case {
        WaveDeviceError error;
        std::optional<std::string_view> text;
    };
    // None and Other both give no text, so a missing text does not prove that the device works.
    // probed() turns true whatever the result.
    for (const Case& c :
        {Case{WaveDeviceError::None, std::nullopt}, Case{WaveDeviceError::NoDriver, "No device driver is present."},
            Case{WaveDeviceError::Allocated, "Specified resource is already allocated."},
            Case{WaveDeviceError::BadFormat, "Attempted to open with an unsupported waveform-audio format."},
            Case{WaveDeviceError::Other, std::nullopt}}) {
        RecordingSound output;
        output.error = c.error;
        SoundDevice device(&output);
        EXPECT_EQ(device.probe(), c.text) << static_cast<int>(c.error);
        EXPECT_TRUE(device.probed());
    }
    SoundDevice none;
    EXPECT_EQ(none.probe(), std::nullopt);
}

} // namespace
} // namespace velsker::testing
