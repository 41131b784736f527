// The game's keys from game controllers, on SDL's virtual joysticks: no
// display, no video subsystem, no input device. The test links SDL itself
// to attach the controllers and move their buttons, sticks and hats; the
// key source reaches the same library through its table.

#include "platform/CombinedKeySource.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/sdl/SdlControllerKeySource.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velsker {
namespace {

} // namespace

// Keys by name in the failures.
void PrintTo(Key key, std::ostream* out)
{
    constexpr std::array<const char*, KeyCount> Names{"Left", "Right", "Up", "Down", "Space", "Enter", "F1"};
    *out << Names[static_cast<std::size_t>(key)];
}

namespace {

constexpr Uint16 PadVendor = 0x1209;
constexpr Uint16 PadProduct = 0x0001;
constexpr std::array<Key, KeyCount> AllKeys{Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::Enter, Key::F1};

// A virtual controller, attached while it lives. Its buttons and axes are
// numbered as SDL's game-controller buttons and axes; the one with a hat
// has its d-pad there, as many pads report theirs.
class VirtualPad {
public:
    enum class DPad { Buttons, Hat };

    explicit VirtualPad(DPad dpad = DPad::Buttons)
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = PadVendor;
        desc.product_id = PadProduct;
        if (dpad == DPad::Buttons) {
            // SDL maps it by itself, button for button.
            desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
            desc.name = "Velsker test pad";
        } else {
            // A joystick that only a mapping makes a controller: attached
            // once to learn its GUID, mapped, and attached for good.
            desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
            desc.nhats = 1;
            desc.name = "Velsker hat pad";
            char guid[33];
            const int probe = SDL_JoystickAttachVirtualEx(&desc);
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof guid);
            SDL_JoystickDetachVirtual(probe);
            const std::string mapping = std::string(guid) +
                ",Velsker hat pad,a:b0,start:b6,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,";
            EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << SDL_GetError();
        }
        const int device = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(device, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device);
        EXPECT_NE(joystick_, nullptr) << SDL_GetError();
        id_ = SDL_JoystickInstanceID(joystick_);
    }
    ~VirtualPad() { detach(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    SDL_JoystickID id() const { return id_; }
    void button(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
    void axis(int axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void hat(Uint8 value) { SDL_JoystickSetVirtualHat(joystick_, 0, value); }

    void detach()
    {
        if (!joystick_) {
            return;
        }
        // Detached by its index now: an earlier pad's going moves it.
        for (int device = 0; device < SDL_NumJoysticks(); ++device) {
            if (SDL_JoystickGetDeviceInstanceID(device) == id_) {
                SDL_JoystickDetachVirtual(device);
                break;
            }
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

// Queues a button's change as SDL's driver does for a device that
// reported it between two polls.
void queueButton(const VirtualPad& pad, SDL_GameControllerButton button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad.id();
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class ControllerKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Only the virtual controllers count, whatever the machine has
        // plugged in: SDL's list of the only devices that may be
        // controllers names none (virtual ones are never left out), and
        // no HID device is opened.
        SDL_SetHint(SDL_HINT_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT, "0x0000/0x0000");
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    }

    ControllerKeysTest()
        : keys(SdlLibrary::instance(), [this](const std::string& note) { notes.push_back(note); })
    {
        keys.start();
        keys.waitUntilStarted();
    }

    // The keys that read as down now, in Key order.
    std::vector<Key> down()
    {
        std::vector<Key> result;
        for (Key key : AllKeys) {
            if (keys.keyDown(key)) {
                result.push_back(key);
            }
        }
        return result;
    }

    std::vector<std::string> notes;
    SdlControllerKeySource keys;
};

TEST_F(ControllerKeysTest, StartsWithTheLibraryAndSaysNothing)
{
    EXPECT_TRUE(keys.running());
    EXPECT_TRUE(notes.empty());
    keys.poll(true);
    EXPECT_TRUE(keys.gameWindowInForeground());
    EXPECT_TRUE(down().empty());
}

TEST_F(ControllerKeysTest, EachInputGivesItsKeyWhileItIsHeld)
{
    enum class Input { Button, Axis, Hat };
    struct Case {
        const char* what;
        Input input;
        int which;
        int value;
        std::optional<Key> key;
    };
    const std::vector<Case> cases{
        {"A", Input::Button, SDL_CONTROLLER_BUTTON_A, 1, Key::Space},
        {"Start", Input::Button, SDL_CONTROLLER_BUTTON_START, 1, Key::F1},
        {"d-pad up", Input::Button, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, Key::Up},
        {"d-pad down", Input::Button, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, Key::Down},
        {"d-pad left", Input::Button, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1, Key::Left},
        {"d-pad right", Input::Button, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, Key::Right},
        {"B", Input::Button, SDL_CONTROLLER_BUTTON_B, 1, std::nullopt},
        {"X", Input::Button, SDL_CONTROLLER_BUTTON_X, 1, std::nullopt},
        {"Back", Input::Button, SDL_CONTROLLER_BUTTON_BACK, 1, std::nullopt},
        {"Guide", Input::Button, SDL_CONTROLLER_BUTTON_GUIDE, 1, std::nullopt},
        {"left shoulder", Input::Button, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1, std::nullopt},
        {"left stick left", Input::Axis, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN, Key::Left},
        {"left stick right", Input::Axis, SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX, Key::Right},
        {"left stick up", Input::Axis, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN, Key::Up},
        {"left stick down", Input::Axis, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX, Key::Down},
        {"right stick right", Input::Axis, SDL_CONTROLLER_AXIS_RIGHTX, SDL_JOYSTICK_AXIS_MAX, std::nullopt},
        {"right stick down", Input::Axis, SDL_CONTROLLER_AXIS_RIGHTY, SDL_JOYSTICK_AXIS_MAX, std::nullopt},
        {"left trigger", Input::Axis, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX, std::nullopt},
        {"hat up", Input::Hat, 0, SDL_HAT_UP, Key::Up},
        {"hat right", Input::Hat, 0, SDL_HAT_RIGHT, Key::Right},
        {"hat down", Input::Hat, 0, SDL_HAT_DOWN, Key::Down},
        {"hat left", Input::Hat, 0, SDL_HAT_LEFT, Key::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualPad pad(c.input == Input::Hat ? VirtualPad::DPad::Hat : VirtualPad::DPad::Buttons);
        const auto set = [&pad, &c](bool on) {
            switch (c.input) {
            case Input::Button: pad.button(c.which, on); break;
            case Input::Axis: pad.axis(c.which, static_cast<Sint16>(on ? c.value : 0)); break;
            case Input::Hat: pad.hat(static_cast<Uint8>(on ? c.value : SDL_HAT_CENTERED)); break;
            }
        };
        keys.poll(true);
        const std::vector<Key> expected = c.key ? std::vector<Key>{*c.key} : std::vector<Key>{};
        set(true);
        keys.poll(true);
        EXPECT_EQ(down(), expected);
        keys.poll(true);
        EXPECT_EQ(down(), expected) << "held, it reads as down at every frame";
        set(false);
        keys.poll(true);
        EXPECT_TRUE(down().empty());
        // The joysticks' own events, which nothing reads, do not pile up
        // in SDL's queue until it drops the controllers' ones.
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1), 0);
    }
}

TEST_F(ControllerKeysTest, APressBetweenTwoReadsCountsOnce)
{
    VirtualPad pad;
    keys.poll(true);

    // Pressed and released over two frames that read nothing.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    keys.poll(true);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    keys.poll(true);
    EXPECT_TRUE(keys.keyDown(Key::Space));
    EXPECT_FALSE(keys.keyDown(Key::Space));

    // Pressed and released within one frame: the device's driver queues
    // both, and the state SDL holds afterwards is released.
    queueButton(pad, SDL_CONTROLLER_BUTTON_START, true);
    queueButton(pad, SDL_CONTROLLER_BUTTON_START, false);
    keys.poll(true);
    EXPECT_TRUE(keys.keyDown(Key::F1));
    EXPECT_FALSE(keys.keyDown(Key::F1));
    keys.poll(true);
    EXPECT_FALSE(keys.keyDown(Key::F1));

    // A flick of the stick.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    keys.poll(true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    keys.poll(true);
    EXPECT_EQ(down(), std::vector<Key>{Key::Right});
    EXPECT_TRUE(down().empty());
}

TEST_F(ControllerKeysTest, TheStickPressesHalfWayAndHoldsToAQuarter)
{
    using Source = SdlControllerKeySource;
    struct Step {
        int lean;
        std::vector<Key> down;
    };
    const std::vector<Step> steps{
        {Source::HoldLean, {}},
        {Source::PressLean - 1, {}},
        {Source::PressLean, {Key::Right}},
        {Source::HoldLean + 1000, {Key::Right}},
        {Source::HoldLean, {Key::Right}},
        {Source::HoldLean - 1, {}},
        {Source::PressLean - 1, {}},
        {-Source::PressLean, {Key::Left}},
        {-Source::HoldLean, {Key::Left}},
        {SDL_JOYSTICK_AXIS_MAX, {Key::Right}},
        {-SDL_JOYSTICK_AXIS_MAX, {Key::Left}},
        {-Source::HoldLean + 1, {}},
    };
    VirtualPad pad;
    keys.poll(true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.lean);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(step.lean));
        pad.axis(SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(-step.lean));
        keys.poll(true);
        std::vector<Key> expected = step.down;
        if (!expected.empty()) {
            // Up and down lean as left and right do.
            expected.push_back(expected.front() == Key::Right ? Key::Up : Key::Down);
        }
        EXPECT_EQ(down(), expected);
    }
}

TEST_F(ControllerKeysTest, ControllersComeAndGoWhileTheGameRuns)
{
    keys.poll(true);
    EXPECT_TRUE(down().empty());

    auto first = std::make_unique<VirtualPad>();
    first->button(SDL_CONTROLLER_BUTTON_A, true);
    keys.poll(true);
    EXPECT_EQ(down(), std::vector<Key>{Key::Space}) << "a button held as it comes counts";

    VirtualPad second(VirtualPad::DPad::Hat);
    first->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    second.hat(SDL_HAT_LEFT);
    keys.poll(true);
    EXPECT_EQ(down(), (std::vector<Key>{Key::Left, Key::Space}));

    // The first goes with its buttons held: its keys lift, the second
    // still holds its own.
    first.reset();
    keys.poll(true);
    EXPECT_EQ(down(), std::vector<Key>{Key::Left});
    second.detach();
    keys.poll(true);
    EXPECT_TRUE(down().empty());

    VirtualPad third;
    third.button(SDL_CONTROLLER_BUTTON_START, true);
    keys.poll(true);
    EXPECT_EQ(down(), std::vector<Key>{Key::F1});
}

TEST_F(ControllerKeysTest, OutOfTheForegroundNothingCountsAndWhatIsHeldWaitsForItsRelease)
{
    VirtualPad pad;
    keys.poll(true);

    // Pressed, released and pressed elsewhere while another window, a
    // dialog or a menu has the keys.
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    keys.poll(false);
    EXPECT_FALSE(keys.gameWindowInForeground());
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    keys.poll(false);
    EXPECT_TRUE(down().empty());

    // Back in the foreground, what was held then waits for its release; a
    // press that came and went meanwhile is gone.
    keys.poll(true);
    EXPECT_TRUE(keys.gameWindowInForeground());
    EXPECT_TRUE(down().empty());
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    keys.poll(true);
    EXPECT_EQ(down(), std::vector<Key>{Key::F1}) << "a press after the return counts";
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    keys.poll(true);
    EXPECT_EQ(down(), std::vector<Key>{Key::F1});
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    keys.poll(true);
    EXPECT_EQ(down(), (std::vector<Key>{Key::Right, Key::Up, Key::F1})) << "pressed again, they count";

    // Held into the background, they lift there and wait again.
    keys.poll(false);
    EXPECT_TRUE(down().empty());
    keys.poll(true);
    EXPECT_TRUE(down().empty());

    // Let go and pressed again within one frame, a held button counts.
    queueButton(pad, SDL_CONTROLLER_BUTTON_START, false);
    queueButton(pad, SDL_CONTROLLER_BUTTON_START, true);
    keys.poll(true);
    EXPECT_EQ(down(), std::vector<Key>{Key::F1});
}

TEST_F(ControllerKeysTest, TheCombinedSourceGivesTheKeyboardOrTheControllers)
{
    HeadlessKeySource keyboard;
    CombinedKeySource combined(keyboard, keys);
    VirtualPad pad;
    keys.poll(true);

    keyboard.press(Key::Left);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    keys.poll(true);
    EXPECT_TRUE(combined.keyDown(Key::Left));
    EXPECT_TRUE(combined.keyDown(Key::Right));
    EXPECT_FALSE(combined.keyDown(Key::Space));

    // A tap on each: one read takes both, so neither is left for the next.
    keyboard.press(Key::Space);
    keyboard.release(Key::Space);
    queueButton(pad, SDL_CONTROLLER_BUTTON_A, true);
    queueButton(pad, SDL_CONTROLLER_BUTTON_A, false);
    keys.poll(true);
    EXPECT_TRUE(combined.keyDown(Key::Space));
    EXPECT_FALSE(combined.keyDown(Key::Space));

    // The window is the keyboard's.
    EXPECT_TRUE(combined.gameWindowInForeground());
    keyboard.setFocus(false);
    EXPECT_FALSE(combined.gameWindowInForeground());
}

// Start-up failures, without the fixture's SDL.
TEST(ControllerKeysStartTest, AMissingLibraryGivesNoControllersAndNoWord)
{
    const SdlLibrary missing("libvelsker-no-such-sdl.so.0");
    EXPECT_FALSE(missing.present());
    EXPECT_FALSE(missing.controllersLoaded());
    std::vector<std::string> notes;
    SdlControllerKeySource keys(missing, [&notes](const std::string& note) { notes.push_back(note); });
    keys.start();
    keys.waitUntilStarted();
    keys.poll(true);
    EXPECT_FALSE(keys.running());
    EXPECT_FALSE(keys.keyDown(Key::Space));
    EXPECT_TRUE(notes.empty());
}

TEST(ControllerKeysStartTest, ALibraryWithoutTheControllersFunctionsKeepsTheSoundAndSaysSoOnce)
{
    // A stand-in with the sound's functions alone.
    const SdlLibrary soundOnly(VELSKER_SOUND_ONLY_SDL);
    EXPECT_TRUE(soundOnly.present());
    EXPECT_TRUE(soundOnly.loaded()) << soundOnly.error();
    EXPECT_NE(soundOnly.functions().OpenAudioDevice, nullptr);
    EXPECT_FALSE(soundOnly.controllersLoaded());
    EXPECT_EQ(soundOnly.controllerFunctions().SetHint, nullptr) << "a table is whole or empty";
    EXPECT_NE(soundOnly.controllerError().find("SDL_GameControllerOpen"), std::string::npos)
        << soundOnly.controllerError();

    std::vector<std::string> notes;
    SdlControllerKeySource keys(soundOnly, [&notes](const std::string& note) { notes.push_back(note); });
    keys.start();
    keys.waitUntilStarted();
    keys.poll(true);
    keys.poll(true);
    EXPECT_FALSE(keys.running());
    EXPECT_FALSE(keys.keyDown(Key::Space));
    EXPECT_EQ(notes, std::vector<std::string>{soundOnly.controllerError()});
}

} // namespace
} // namespace velsker
