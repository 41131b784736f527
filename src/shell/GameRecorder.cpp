/*
 * Turns a live game into script text by standing between the game and its real clock, keys and
 * dialogs. The three wrappers pass calls on and note what the game was told, so the script holds
 * what the game saw, not what the player did unseen. An iteration runs from beginIteration, which
 * writes the stall and forgets the last readings, through the game's own calls to endIteration,
 * which writes focus and key changes. Dialog answers are written as soon as the dialog returns,
 * and their open time goes to the clock wrapper so that it isn't counted again as a stall.
 */
#include "shell/GameRecorder.h"

#include <vector>

namespace velsker {

namespace {

// Indexed by the numeric value of Key, as read_ and written_ are, so the order here must follow
// that enumeration.
constexpr std::array<const char*, 7> KeyNames = {"left", "right", "up", "down", "space", "enter", "f1"};

// A typed text as one word of the script.
std::string word(const std::string& text)
{
    // Script words are split by spaces, so "Ann B" becomes "Ann%20B"; other control characters are
    // dropped.
    std::string out;
    for (const char c : text) {
        if (c == ' ') {
            out += "%20";
        } else if (static_cast<unsigned char>(c) > ' ') {
            out += c;
        }
    }
    return out;
}

const char* answerWord(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok: return "ok";
    case MessageAnswer::Cancel: return "cancel";
    case MessageAnswer::Yes: return "yes";
    case MessageAnswer::No: return "no";
    }
    // Reached only by a value outside the four enumerators.
    return "ok";
}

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
        // Only the requested time is counted; if the real sleep takes longer, the excess shows up
        // in the next stall.
        paced_ += milliseconds;
        real_.sleep(milliseconds);
    }
    void opened(std::uint32_t milliseconds) { paced_ += milliseconds; }
    // The real time not yet accounted for.
    std::uint32_t takeStall()
    {
        // Unsigned subtraction survives a wrap of the millisecond counter, and the signed result
        // tells behind from ahead. With start_ 1000, paced_ 80 and a reading of 1130, the stall is
        // 50 and paced_ becomes 130.
        const auto behind = static_cast<std::int32_t>(real_.now() - start_ - paced_);
        if (behind <= 0) {
            // When the counted time is ahead, paced_ stays as it is, so the surplus is set against
            // later delays.
            return 0;
        }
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
        // A key asked for twice in an iteration keeps its last reading.
        read_[static_cast<std::size_t>(key)] = down;
        return down;
    }
    bool gameWindowInForeground() override
    {
        focused_ = real_.gameWindowInForeground();
        return *focused_;
    }

    // Empty means the game did not ask in this iteration, which is different from a key that is
    // up.
    std::array<std::optional<bool>, 7> read_{};
    // The state the script has reached so far: it starts with all keys up and the window in front,
    // so only departures from that are written.
    std::array<bool, 7> written_{};
    std::optional<bool> focused_;
    bool focusWritten_ = true;

private:
    KeySource& real_;
};

class GameRecorder::Dialogs : public DialogHost {
public:
    Dialogs(DialogHost& real, GameRecorder& recorder)
        : real_(real)
        , recorder_(recorder)
    {
    }

    DialogOutcome showInformation(std::string_view head, std::string_view body, std::string_view okCaption) override
    {
        const DialogOutcome outcome = real_.showInformation(head, body, okCaption);
        recorder_.answer("info ok", outcome.openMilliseconds);
        return outcome;
    }
    QuestionOutcome askQuestion(
        std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption) override
    {
        const QuestionOutcome outcome = real_.askQuestion(head, body, yesCaption, noCaption);
        recorder_.answer(outcome.yes ? "regquery yes" : "regquery no", outcome.openMilliseconds);
        return outcome;
    }
    MessageOutcome showMessage(std::string_view text, std::string_view caption, MessageButtons buttons) override
    {
        const MessageOutcome outcome = real_.showMessage(text, caption, buttons);
        recorder_.answer(std::string("message ") + answerWord(outcome.answer), outcome.openMilliseconds);
        return outcome;
    }

    DialogOutcome runRegisterForm(RegisterFormHandler& handler) override
    {
        struct Recording : RegisterFormHandler {
            explicit Recording(RegisterFormHandler& inner)
                : inner_(inner)
            {
            }
            void open(RegisterForm& form) override { inner_.open(form); }
            bool pressed(RegisterButton button, RegisterForm& form) override
            {
                // Noted before the inner handler runs, since that gets the form by reference and
                // may change it. Each press overwrites the text but adds its button, so the line
                // carries the login of the last press and all presses in order.
                login_ = form.login;
                buttons_.push_back(button == RegisterButton::Ok ? "ok"
                        : button == RegisterButton::Cancel      ? "cancel"
                                                                : "newuser");
                return inner_.pressed(button, form);
            }
            RegisterFormHandler& inner_;
            std::string login_;
            std::vector<std::string> buttons_;
        } recording(handler);
        const DialogOutcome outcome = real_.runRegisterForm(recording);
        // A login "Ann B" confirmed after 1200 ms gives "answer register login=Ann%20B ok
        // wait=1200".
        std::string words = "register login=" + word(recording.login_);
        for (const auto& button : recording.buttons_) {
            words += ' ' + button;
        }
        recorder_.answer(words, outcome.openMilliseconds);
        return outcome;
    }

    DialogOutcome runSendGameForm(SendGameFormHandler& handler) override
    {
        struct Recording : SendGameFormHandler {
            explicit Recording(SendGameFormHandler& inner)
                : inner_(inner)
            {
            }
            void open(SendGameForm& form) override { inner_.open(form); }
            bool pressed(SendGameButton button, SendGameForm& form) override
            {
                from_ = form.sender;
                to_ = form.recipient;
                // As in the register form, fields and button are taken before the handler can
                // alter them.
                buttons_.push_back(button == SendGameButton::Send ? "send" : "cancel");
                return inner_.pressed(button, form);
            }
            SendGameFormHandler& inner_;
            std::string from_;
            std::string to_;
            std::vector<std::string> buttons_;
        } recording(handler);
        const DialogOutcome outcome = real_.runSendGameForm(recording);
        std::string words = "sendgame from=" + word(recording.from_) + " to=" + word(recording.to_);
        for (const auto& button : recording.buttons_) {
            words += ' ' + button;
        }
        recorder_.answer(words, outcome.openMilliseconds);
        return outcome;
    }

private:
    DialogHost& real_;
    GameRecorder& recorder_;
};

GameRecorder::GameRecorder(Clock& clock, KeySource& keys, DialogHost& dialogs)
    : clock_(std::make_unique<Clocked>(clock))
    , keys_(std::make_unique<Keys>(keys))
    , dialogs_(std::make_unique<Dialogs>(dialogs, *this))
{
    out_ << "# A game recorded in the window. Play it again with --replay FILE,\n"
            "# or headless with --headless --script FILE. Passwords are not recorded.\n";
}

// Defined here because the unique_ptr members need the complete wrapper classes to delete them.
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

void GameRecorder::line(const std::string& text)
{
    out_ << text << '\n';
}

void GameRecorder::answer(const std::string& words, std::uint32_t openMilliseconds)
{
    // Without this, the next takeStall would report the dialog's open time a second time.
    clock_->opened(openMilliseconds);
    line("answer " + words + " wait=" + std::to_string(openMilliseconds));
}

void GameRecorder::beginIteration(std::uint32_t frame)
{
    frame_ = frame;
    keys_->read_.fill(std::nullopt);
    keys_->focused_.reset();
    // Taken before the game runs, so the stall line precedes the iteration's other lines.
    if (const std::uint32_t stall = clock_->takeStall(); stall > 0) {
        line("at " + std::to_string(frame) + " stall " + std::to_string(stall));
    }
}

void GameRecorder::commandPumped(std::uint16_t command)
{
    // Command 0 stands for no command, and before the first beginIteration there is no frame
    // number to write.
    if (frame_ && command != 0) {
        line("at " + std::to_string(*frame_) + " command " + std::to_string(command));
    }
}

void GameRecorder::endIteration()
{
    if (!frame_) {
        return;
    }
    const std::string at = "at " + std::to_string(*frame_);
    // A reading is written only if it differs from the last one written: a key held for ten
    // iterations gives one "down" line and, once read as released, one "up" line.
    if (keys_->focused_ && *keys_->focused_ != keys_->focusWritten_) {
        keys_->focusWritten_ = *keys_->focused_;
        line(at + (keys_->focusWritten_ ? " focus on" : " focus off"));
    }
    for (std::size_t i = 0; i < KeyNames.size(); ++i) {
        const auto& read = keys_->read_[i];
        if (read && *read != keys_->written_[i]) {
            keys_->written_[i] = *read;
            line(at + " key " + KeyNames[i] + (*read ? " down" : " up"));
        }
    }
}

} // namespace velsker
