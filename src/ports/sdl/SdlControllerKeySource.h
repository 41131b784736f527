#pragma once
// The game's keys from game controllers, through SDL's game-controller API
// alone (no video subsystem, no SDL window: the window is the toolkit's).
// The d-pad or the left stick gives the arrows, the south button (A) Space
// and Start F1, as the browser's gamepads do. The stick presses its key
// once it leans half way and lifts it only once it is back within 0.3 of
// its travel, so that a stick resting near the threshold does not flicker.
//
// SDL is loaded and its subsystem started by start(), on a thread of its
// own, so that neither delays a frame; until it has finished no controller
// counts. A library that is not installed goes unmentioned (there is no
// sound either then); one that lacks a function or cannot start the
// subsystem is told once to the note given (at the latest when this source
// goes), and the game plays on with the keyboard.
//
// poll() takes once a frame what the controllers did since the previous
// one: SDL reads the devices' queued input then, and the controllers'
// events in SDL's queue keep every press, so a button pressed and released
// between two frames reads as down once, as a key does. Controllers come
// and go while the game runs; one that goes lifts whatever it held. Out of
// the foreground (a dialog, a menu, another window) nothing counts, and
// what is held then counts only once it has been let go and pressed again,
// so that a press meant for elsewhere does not reach the game afterwards.
//
// Threads: start() and everything else are the main thread's; the
// subsystem is only started on the other, and used once it has.

#include "platform/KeySource.h"
#include "ports/sdl/SdlLibrary.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velsker {

class SdlControllerKeySource : public KeySource {
public:
    // How far the stick leans, of SDL's 32767, when it presses its key, and
    // how far it still leans while it holds it.
    static constexpr int PressLean = 16384;
    static constexpr int HoldLean = 9830;

    // What is said when the controllers cannot be read.
    using Note = std::function<void(const std::string&)>;

    // Through the program's SDL.
    explicit SdlControllerKeySource(Note note = {});
    // Through that library (tests).
    explicit SdlControllerKeySource(const SdlLibrary& library, Note note = {});
    ~SdlControllerKeySource() override;
    SdlControllerKeySource(const SdlControllerKeySource&) = delete;
    SdlControllerKeySource& operator=(const SdlControllerKeySource&) = delete;

    // Loads SDL and starts its game-controller subsystem on a thread.
    void start();
    // Waits until start's thread has finished (tests).
    void waitUntilStarted();
    // True once the subsystem runs and has been polled.
    bool running() const { return sdl_ != nullptr; }

    // Takes the controllers' input since the previous poll; foreground is
    // whether the game's window has the keys.
    void poll(bool foreground);

    bool keyDown(Key key) override;
    // As the last poll was told.
    bool gameWindowInForeground() override { return foreground_; }

private:
    struct Controller {
        SDL_GameController* handle = nullptr;
        SDL_JoystickID id = -1;
        std::array<bool, KeyCount> buttons{};
        int stickX = 0;
        int stickY = 0;
    };

    void startSubsystem();
    bool finishStart();
    void handle(const SDL_Event& event);
    void openNewControllers();
    void close(SDL_JoystickID id);
    Controller* find(SDL_JoystickID id);
    void sync(Controller& controller) const;
    void lean(int& stick, Sint16 value, Key negative, Key positive);
    void changed(Key key, bool down);
    bool held(Key key) const;

    std::function<const SdlLibrary&()> library_;
    Note note_;
    std::jthread starter_;
    std::atomic<bool> started_{false};
    // Set by the starter before started_; read after it.
    const SdlControllerFunctions* starting_ = nullptr;
    std::string failure_;

    const SdlControllerFunctions* sdl_ = nullptr;
    std::vector<Controller> controllers_;
    // Presses since the last read of each key.
    std::array<bool, KeyCount> pressed_{};
    // Keys held while the game had not the keys, which count once let go.
    std::array<bool, KeyCount> waiting_{};
    bool foreground_ = false;
};

} // namespace velsker
