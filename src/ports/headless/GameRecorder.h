#pragma once
// Records a game played in the window as a script of the headless format:
// the keys as the game read them, the commands from the menu and the
// buttons, the window's focus, the dialogs' answers and the time they
// stayed open, and the stalls where real time ran ahead of the frames'
// pace. Played with --replay or by the headless program, the script gives
// the same game.
//
// The recorder stands between the program and the real clock, keys and
// dialogs: hand its clock(), keys() and dialogs() to the program, and call
// beginIteration before and endIteration after each main-loop iteration.
// A form's fields are written as they stood at its first button press (a
// script types into a form once, before its buttons). Passwords typed into
// the register form are never written.

#include "platform/Clock.h"
#include "platform/DialogHost.h"
#include "platform/KeySource.h"
#include "ports/headless/DialogAnswer.h"
#include "ports/headless/ScriptWriter.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace velsker {

class GameRecorder {
public:
    GameRecorder(Clock& clock, KeySource& keys, DialogHost& dialogs);
    ~GameRecorder();
    GameRecorder(const GameRecorder&) = delete;
    GameRecorder& operator=(const GameRecorder&) = delete;

    Clock& clock();
    KeySource& keys();
    DialogHost& dialogs();

    void beginIteration(std::uint32_t frame);
    // The command the message pump left in the mailbox, 0 for none.
    void commandPumped(std::uint16_t command);
    void endIteration();

    const std::string& text() const { return writer_.text(); }

private:
    class Clocked;
    class Keys;
    class Dialogs;
    friend class Clocked;
    friend class Keys;
    friend class Dialogs;

    // A dialog closed after openMilliseconds of its own, not counting the
    // dialogs opened from it.
    void answer(DialogAnswer::Reply reply, std::uint32_t openMilliseconds);

    std::unique_ptr<Clocked> clock_;
    std::unique_ptr<Keys> keys_;
    std::unique_ptr<Dialogs> dialogs_;
    ScriptWriter writer_;
    std::optional<std::uint32_t> frame_;
};

} // namespace velsker
