/*
 * Records a game as a script by standing between the program and its real clock, keys and dialogs.
 * Three wrappers pass the calls on and note what came back. beginIteration clears the notes and
 * writes a stall if real time ran ahead, the program then reads keys and pumps commands, and
 * endIteration writes the keys and the focus that changed. A dialog's answer is written as it
 * closes, and its open time goes to the clock wrapper so that it does not count as a stall as
 * well.
 */
#include "ports/headless/GameRecorder.h"

#include "ports/headless/HeadlessKeySource.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velsker {

namespace {

} // namespace

// The clock as the headless program's would read: it moves by the sleeps
// and by the dialogs' open times; where the real clock is further on, a
// stall makes up the difference at the start of the iteration.
class GameRecorder::Clocked : public Clock {
public:
    explicit Clocked(Clock& real)
        : real_(real)
        , start_(real.now())
    {
    }
    std::uint32_t now() override { return real_.now(); }
    void sleep(std::uint32_t milliseconds) override
    {
        paced_ += milliseconds;
        real_.sleep(milliseconds);
    }
    // A dialog's open time passes without a sleep, so it is added by hand.
    void opened(std::uint32_t milliseconds) { paced_ += milliseconds; }
    // The real time not yet accounted for.
    std::uint32_t takeStall()
    {
        // Unsigned subtraction stays right when the millisecond counter wraps, and the cast makes
        // a real clock behind the pace negative. With 1050 ms gone by and 1000 paced, the stall is
        // 50.
        const auto behind = static_cast<std::int32_t>(real_.now() - start_ - paced_);
        if (behind <= 0) {
            return 0;
        }
        // Counts the stall as paced, or the next iteration would report it again.
        paced_ += static_cast<std::uint32_t>(behind);
        return static_cast<std::uint32_t>(behind);
    }

private:
    Clock& real_;
    std::uint32_t start_;
    std::uint32_t paced_ = 0;
};

class GameRecorder::Keys : public KeySource {
public:
    explicit Keys(KeySource& real)
        : real_(real)
    {
    }
    bool keyDown(Key key) override
    {
        const bool down = real_.keyDown(key);
        // Only keys the program asks about get a value; a second read in the same iteration
        // replaces the first.
        read_[static_cast<std::size_t>(key)] = down;
        return down;
    }
    bool gameWindowInForeground() override
    {
        focused_ = real_.gameWindowInForeground();
        return *focused_;
    }

    std::array<std::optional<bool>, KeyCount> read_{};
    // The state the script last gave for each key. It starts as all up, so a key first read as up
    // writes nothing.
    std::array<bool, KeyCount> written_{};
    std::optional<bool> focused_;
    // Starts as true, so no focus line is written until the window is first seen in the
    // background.
    bool focusWritten_ = true;

private:
    KeySource& real_;
};

namespace {

// Stands between a form and its handler and notes the presses: the fields
// as they stood at the first one (a script types into a form once, before
// its buttons) and every button.
template <typename Handler, typename Form, typename Button, typename Answer> class FormRecording : public Handler {
public:
    using Fields = void (*)(const Form&, Answer&);

    FormRecording(Handler& inner, Fields fields)
        : inner_(inner)
        , fields_(fields)
    {
    }
    void open(Form& form) override { inner_.open(form); }
    // A form closed without a press reads as closed with cancel, as a
    // replay closes it.
    Answer answer(Button cancel) const
    {
        Answer answer = answer_;
        if (answer.buttons.empty()) {
            answer.buttons.push_back(cancel);
        }
        return answer;
    }

protected:
    void note(Button button, const Form& form)
    {
        // No buttons yet means this is the first press, so the fields must be taken before the
        // button is added.
        if (answer_.buttons.empty()) {
            fields_(form, answer_);
        }
        answer_.buttons.push_back(button);
    }

    Handler& inner_;

private:
    Fields fields_;
    Answer answer_;
};

class RegisterRecording final
    : public FormRecording<RegisterFormHandler, RegisterForm, RegisterButton, RegisterAnswer> {
public:
    using FormRecording::FormRecording;
    RegisterStep prepare(RegisterButton button, RegisterForm& form) override
    {
        // Noted before the handler runs, since it gets the form by reference and may change the
        // fields.
        note(button, form);
        return inner_.prepare(button, form);
    }
    void send() override { inner_.send(); }
    bool finish(RegisterForm& form) override { return inner_.finish(form); }
};

class SendGameRecording final
    : public FormRecording<SendGameFormHandler, SendGameForm, SendGameButton, SendGameAnswer> {
public:
    using FormRecording::FormRecording;
    bool pressed(SendGameButton button, SendGameForm& form) override
    {
        note(button, form);
        return inner_.pressed(button, form);
    }
};

} // namespace

// Each method lets the real host show the dialog and pairs the outcome, which goes back to the
// program unchanged, with the reply a script would need to bring it about.
class GameRecorder::Dialogs : public DialogHost {
public:
    Dialogs(DialogHost& real, GameRecorder& recorder)
        : real_(real)
        , recorder_(recorder)
    {
    }

    DialogOutcome showInformation(std::string_view head, std::string_view body, std::string_view okCaption) override
    {
        return recorded([&] {
            const DialogOutcome outcome = real_.showInformation(head, body, okCaption);
            return std::pair{outcome, DialogAnswer::Reply(InfoAnswer{})};
        });
    }
    QuestionOutcome askQuestion(
        std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption) override
    {
        return recorded([&] {
            const QuestionOutcome outcome = real_.askQuestion(head, body, yesCaption, noCaption);
            return std::pair{
                outcome, DialogAnswer::Reply(QuestionAnswer{outcome.yes ? QuestionButton::Yes : QuestionButton::No})};
        });
    }
    MessageOutcome showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
        const MessageCaptions& captions) override
    {
        return recorded([&] {
            const MessageOutcome outcome = real_.showMessage(text, caption, buttons, captions);
            return std::pair{outcome, DialogAnswer::Reply(MessageBoxAnswer{outcome.answer})};
        });
    }

    DialogOutcome runRegisterForm(RegisterFormHandler& handler) override
    {
        // The login, never the password.
        RegisterRecording recording(
            handler, [](const RegisterForm& form, RegisterAnswer& answer) { answer.login = form.login; });
        return recorded([&] {
            const DialogOutcome outcome = real_.runRegisterForm(recording);
            return std::pair{outcome, DialogAnswer::Reply(recording.answer(RegisterButton::Cancel))};
        });
    }

    DialogOutcome runSendGameForm(SendGameFormHandler& handler) override
    {
        SendGameRecording recording(handler, [](const SendGameForm& form, SendGameAnswer& answer) {
            answer.from = form.sender;
            answer.to = form.recipient;
        });
        return recorded([&] {
            const DialogOutcome outcome = real_.runSendGameForm(recording);
            return std::pair{outcome, DialogAnswer::Reply(recording.answer(SendGameButton::Cancel))};
        });
    }

private:
    // Shows a dialog and records its answer. The time the dialogs opened
    // from it (the message boxes of a form) stayed open is theirs, not the
    // form's: a replay waits for each answer in turn.
    template <typename Show> auto recorded(Show show) -> decltype(show().first)
    {
        // Sets aside the sum of the enclosing dialog and starts a new one for this dialog.
        // Example: a form is open for 5000 ms with a message box of 2000 ms inside it. The box
        // records 2000 and leaves inner_ at 2000; the form then records 5000 - 2000 = 3000 and
        // sets inner_ to 0 + 5000.
        const std::uint32_t outer = std::exchange(inner_, 0);
        auto [outcome, reply] = show();
        const std::uint32_t total = outcome.openMilliseconds;
        // The min keeps the difference from wrapping if the inner times add up to more than the
        // total.
        const std::uint32_t own = total - std::min(inner_, total);
        inner_ = outer + total;
        // An inner dialog closes first, so its answer reaches the writer before that of the form
        // around it.
        recorder_.answer(std::move(reply), own);
        return outcome;
    }

    DialogHost& real_;
    GameRecorder& recorder_;
    std::uint32_t inner_ = 0;
};

// Dialogs only stores the reference to the recorder, which is still being built at this point.
GameRecorder::GameRecorder(Clock& clock, KeySource& keys, DialogHost& dialogs)
    : clock_(std::make_unique<Clocked>(clock))
    , keys_(std::make_unique<Keys>(keys))
    , dialogs_(std::make_unique<Dialogs>(dialogs, *this))
{
    writer_.comment("A game recorded in the window. Play it again with --replay FILE,\n"
                    "or headless with --headless --script FILE. Passwords are not recorded.");
}

GameRecorder::~GameRecorder() = default;

Clock& GameRecorder::clock()
{
    return *clock_;
}

KeySource& GameRecorder::keys()
{
    return *keys_;
}

DialogHost& GameRecorder::dialogs()
{
    return *dialogs_;
}

void GameRecorder::answer(DialogAnswer::Reply reply, std::uint32_t openMilliseconds)
{
    // The clock gets own times only, so a form and its boxes add up to the real span once: 2000 +
    // 3000 = 5000.
    clock_->opened(openMilliseconds);
    writer_.answer(DialogAnswer{std::move(reply), openMilliseconds, 0});
}

// Must come before the program's reads of the iteration, as it wipes what they leave. The states
// already written stay, because changes are measured against them across iterations.
void GameRecorder::beginIteration(std::uint32_t frame)
{
    frame_ = frame;
    keys_->read_.fill(std::nullopt);
    keys_->focused_.reset();
    if (const std::uint32_t stall = clock_->takeStall(); stall > 0) {
        writer_.stall(frame, stall);
    }
}

void GameRecorder::commandPumped(std::uint16_t command)
{
    // Before the first beginIteration there is no frame to file a command under; a command of 0 is
    // dropped too.
    if (frame_ && command != 0) {
        writer_.command(*frame_, command);
    }
}

void GameRecorder::endIteration()
{
    if (!frame_) {
        return;
    }
    // Absent when the program did not ask for the focus in this iteration; the last written state
    // then stands.
    if (keys_->focused_ && *keys_->focused_ != keys_->focusWritten_) {
        keys_->focusWritten_ = *keys_->focused_;
        writer_.focus(*frame_, keys_->focusWritten_);
    }
    // Writes changes only: a key read as down in frames 10 to 19 and up in 20 gives one line at 10
    // and one at 20. A change in a key that is not being read shows up in the first iteration that
    // reads it.
    for (std::size_t i = 0; i < KeyCount; ++i) {
        const auto& read = keys_->read_[i];
        if (read && *read != keys_->written_[i]) {
            keys_->written_[i] = *read;
            writer_.key(*frame_, static_cast<Key>(i), *read);
        }
    }
}

} // namespace velsker
