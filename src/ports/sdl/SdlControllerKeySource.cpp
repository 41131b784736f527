/*
 * Turns SDL's controller events into key states that the game reads one key at a time. A starter
 * thread brings the subsystem up and hands its result over through started_; finishStart takes it
 * on the polling thread, and until then poll only records the foreground. Each poll drains the
 * queue into per-controller state, from which held works out whether a key is down now. Beside it,
 * pressed_ keeps presses until keyDown reads them, and waiting_ mutes keys that were held while
 * the game was in the background.
 */
#include "ports/sdl/SdlControllerKeySource.h"

#include <algorithm>
#include <utility>

namespace velsker {

namespace {

struct ButtonKey {
    SDL_GameControllerButton button;
    Key key;
};

// The buttons that count, each with its key.
constexpr std::array<ButtonKey, 6> ButtonKeys{{
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_A, Key::Space},
    {SDL_CONTROLLER_BUTTON_START, Key::F1},
}};

// Null for a button that stands for no key, which handle then ignores.
const ButtonKey* buttonKey(Uint8 button)
{
    const auto* found = std::find_if(
        ButtonKeys.begin(), ButtonKeys.end(), [button](const ButtonKey& entry) { return entry.button == button; });
    return found == ButtonKeys.end() ? nullptr : found;
}

// No button maps to Enter, so its state stays false; it is listed so that the background pass in
// poll covers it too.
constexpr std::array<Key, KeyCount> AllKeys{Key::Left, Key::Right, Key::Up, Key::Down, Key::Space, Key::Enter, Key::F1};

std::size_t index(Key key)
{
    return static_cast<std::size_t>(key);
}

// Where a stick axis that stood at stick (-1, 0 or 1) stands at value.
int leanOf(int stick, Sint16 value)
{
    using Source = SdlControllerKeySource;
    // The threshold depends on where the stick stood. At 12000 a stick that was at 0 stays at 0,
    // since it needs 16384, while one already at 1 stays at 1 until it drops below 9830. Coming
    // from 1 straight to -12000 gives 0, because the lower threshold holds only for the side
    // already pressed.
    if (value >= Source::PressLean || (stick > 0 && value >= Source::HoldLean)) {
        return 1;
    }
    if (value <= -Source::PressLean || (stick < 0 && value <= -Source::HoldLean)) {
        return -1;
    }
    return 0;
}

} // namespace

// Keeps the function rather than calling it, so that SDL is loaded on the starter thread and not
// here.
SdlControllerKeySource::SdlControllerKeySource(Note note)
    : library_(&SdlLibrary::instance)
    , note_(std::move(note))
{
}

// Only a reference is kept, so the library must outlive this source.
SdlControllerKeySource::SdlControllerKeySource(const SdlLibrary& library, Note note)
    : library_([&library]() -> const SdlLibrary& { return library; })
    , note_(std::move(note))
{
}

SdlControllerKeySource::~SdlControllerKeySource()
{
    // A start that no poll saw finish still says why it failed.
    waitUntilStarted();
    // Null when start was not called or did not succeed, and then there is no subsystem to quit.
    if (!sdl_) {
        return;
    }
    for (const Controller& controller : controllers_) {
        sdl_->GameControllerClose(controller.handle);
    }
    sdl_->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlControllerKeySource::start()
{
    // A second call does nothing: the thread is joinable while it runs, and started_ stays set
    // after it has been joined.
    if (!starter_.joinable() && !started_) {
        starter_ = std::jthread([this] { startSubsystem(); });
    }
}

void SdlControllerKeySource::startSubsystem()
{
    const SdlLibrary& library = library_();
    if (!library.controllersLoaded()) {
        // Without the library there is no sound either, which the game
        // shows already; a library without these functions is worth a word.
        if (library.present()) {
            failure_ = library.controllerError();
        }
    } else {
        const SdlControllerFunctions& sdl = library.controllerFunctions();
        sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The focus is the toolkit's window, which SDL does not know of:
        // whether the game has the keys is poll's to say.
        sdl.SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (sdl.InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            starting_ = &sdl;
        } else {
            failure_ = sdl.GetError();
        }
        // SDL keeps its error text per thread, and this one ends here.
        sdl.TLSCleanup();
    }
    // Comes last: the release pairs with the acquire in finishStart, so whoever sees true also
    // sees starting_ and failure_ as written above.
    started_.store(true, std::memory_order_release);
}

void SdlControllerKeySource::waitUntilStarted()
{
    if (starter_.joinable()) {
        starter_.join();
    }
    finishStart();
}

bool SdlControllerKeySource::finishStart()
{
    if (sdl_) {
        return true;
    }
    if (!started_.load(std::memory_order_acquire)) {
        return false;
    }
    if (starter_.joinable()) {
        starter_.join();
    }
    // Cleared once told, so later polls, which come through here again after a failed start, do
    // not repeat the note.
    if (!failure_.empty() && note_) {
        note_(failure_);
    }
    failure_.clear();
    sdl_ = starting_;
    return sdl_ != nullptr;
}

void SdlControllerKeySource::poll(bool foreground)
{
    // Set before anything can return, so the foreground is reported correctly without controllers,
    // and before the events are handled, since changed looks at it.
    foreground_ = foreground;
    if (!finishStart()) {
        return;
    }
    // Reads the devices, notices those that came or went, and queues what
    // changed as events, every change of a button on its own.
    sdl_->GameControllerUpdate();
    std::array<SDL_Event, 32> events;
    int count = 0;
    // Takes up to 32 events at a time until none are left: 40 events come as 32, then 8, then an
    // empty read that ends the loop. This has to precede the flush below, whose range includes the
    // controller events as well.
    while ((count = sdl_->PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT,
                SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED)) > 0) {
        for (int i = 0; i < count; ++i) {
            handle(events[static_cast<std::size_t>(i)]);
        }
    }
    // The same input as joystick events, and the controllers' touchpads
    // and sensors: nothing reads them.
    sdl_->FlushEvents(SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1);
    // Drops presses that were not read yet and marks what is still held. This is redone on each
    // background poll, so a key let go meanwhile is free again when the game returns.
    if (!foreground) {
        pressed_.fill(false);
        for (Key key : AllKeys) {
            waiting_[index(key)] = held(key);
        }
    }
}

void SdlControllerKeySource::handle(const SDL_Event& event)
{
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        openNewControllers();
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        close(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP) {
        Controller* controller = find(event.cbutton.which);
        const ButtonKey* mapped = buttonKey(event.cbutton.button);
        if (controller && mapped) {
            // The state is stored before changed is told, because on a release changed asks held
            // whether another input still has the key down.
            controller->buttons[index(mapped->key)] = event.type == SDL_CONTROLLERBUTTONDOWN;
            changed(mapped->key, event.type == SDL_CONTROLLERBUTTONDOWN);
        }
    } else if (event.type == SDL_CONTROLLERAXISMOTION) {
        Controller* controller = find(event.caxis.which);
        if (controller && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            lean(controller->stickX, event.caxis.value, Key::Left, Key::Right);
        } else if (controller && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            lean(controller->stickY, event.caxis.value, Key::Up, Key::Down);
        }
    }
}

void SdlControllerKeySource::lean(int& stick, Sint16 value, Key negative, Key positive)
{
    const int now = leanOf(stick, value);
    if (now == stick) {
        return;
    }
    const int was = stick;
    // Stored first for the same reason as a button's state: held must not see the old lean when
    // the release is passed on.
    stick = now;
    // A stick thrown from one side to the other within one event lifts the first key before
    // pressing the second.
    if (was != 0) {
        changed(was < 0 ? negative : positive, false);
    }
    if (now != 0) {
        changed(now < 0 ? negative : positive, true);
    }
}

void SdlControllerKeySource::changed(Key key, bool down)
{
    if (down && foreground_) {
        pressed_[index(key)] = true;
    } else if (!down && !held(key)) {
        // Let go on every controller: the next press counts again.
        waiting_[index(key)] = false;
    }
}

void SdlControllerKeySource::openNewControllers()
{
    // By every device there is rather than the event's index, which a
    // device that went meanwhile may have moved.
    const int devices = sdl_->NumJoysticks();
    for (int device = 0; device < devices; ++device) {
        // One already open is skipped, so the same controller is not added twice when several
        // arrivals are queued.
        if (!sdl_->IsGameController(device) || find(sdl_->JoystickGetDeviceInstanceID(device))) {
            continue;
        }
        SDL_GameController* handle = sdl_->GameControllerOpen(device);
        if (!handle) {
            continue;
        }
        Controller& controller = controllers_.emplace_back();
        controller.handle = handle;
        controller.id = sdl_->JoystickGetDeviceInstanceID(device);
        // Buttons already down when the controller arrives would otherwise be unknown until they
        // change.
        sync(controller);
    }
}

void SdlControllerKeySource::close(SDL_JoystickID id)
{
    // An id that was not opened here is ignored.
    const auto gone = std::find_if(
        controllers_.begin(), controllers_.end(), [id](const Controller& controller) { return controller.id == id; });
    if (gone != controllers_.end()) {
        sdl_->GameControllerClose(gone->handle);
        controllers_.erase(gone);
    }
}

SdlControllerKeySource::Controller* SdlControllerKeySource::find(SDL_JoystickID id)
{
    const auto found = std::find_if(
        controllers_.begin(), controllers_.end(), [id](const Controller& controller) { return controller.id == id; });
    // Points into the vector, so it holds only until a controller is added or removed.
    return found == controllers_.end() ? nullptr : &*found;
}

void SdlControllerKeySource::sync(Controller& controller) const
{
    for (const ButtonKey& entry : ButtonKeys) {
        controller.buttons[index(entry.key)] = sdl_->GameControllerGetButton(controller.handle, entry.button) != 0;
    }
    // Starts from the centre, so a stick must lean past the full press threshold to count.
    controller.stickX = leanOf(0, sdl_->GameControllerGetAxis(controller.handle, SDL_CONTROLLER_AXIS_LEFTX));
    controller.stickY = leanOf(0, sdl_->GameControllerGetAxis(controller.handle, SDL_CONTROLLER_AXIS_LEFTY));
}

bool SdlControllerKeySource::held(Key key) const
{
    // Any controller will do, and for the arrows either d-pad or stick: letting go of the d-pad
    // while the stick still leans the same way keeps the key down.
    return std::any_of(controllers_.begin(), controllers_.end(), [key](const Controller& controller) {
        switch (key) {
        case Key::Left: return controller.buttons[index(key)] || controller.stickX < 0;
        case Key::Right: return controller.buttons[index(key)] || controller.stickX > 0;
        case Key::Up: return controller.buttons[index(key)] || controller.stickY < 0;
        case Key::Down: return controller.buttons[index(key)] || controller.stickY > 0;
        default: return controller.buttons[index(key)];
        }
    });
}

bool SdlControllerKeySource::keyDown(Key key)
{
    // A press made and released between two polls leaves held false but pressed_ true, so the
    // first read gives true and the next false. A fresh press counts through pressed_ even while
    // the key is still waiting.
    const bool down = (held(key) && !waiting_[index(key)]) || pressed_[index(key)];
    pressed_[index(key)] = false;
    return down;
}

} // namespace velsker
