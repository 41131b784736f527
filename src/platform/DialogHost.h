#pragma once
// The program's modal dialogs as the platform shows them. Each call returns
// once the dialog has closed, with the answer and how long (in milliseconds
// of the program's clock) it stayed open; the game stands still meanwhile.
//
// The two forms (registering a score, sending the game to a friend) stay
// open across several button presses: the host reports each press to a
// handler, which decides what happens and whether the form closes.

#include <cstdint>
#include <string>
#include <string_view>

namespace velsker {

enum class MessageButtons : std::uint8_t { Ok, OkCancel, YesNo };
enum class MessageAnswer : std::uint8_t { Ok, Cancel, Yes, No };

// The texts of a message box's buttons, in the game's language; a box
// shows those of its MessageButtons.
struct MessageCaptions {
    std::string_view ok;
    std::string_view cancel;
    std::string_view yes;
    std::string_view no;
};

struct DialogOutcome {
    std::uint32_t openMilliseconds = 0;
};

struct QuestionOutcome {
    bool yes = false;
    std::uint32_t openMilliseconds = 0;
};

struct MessageOutcome {
    MessageAnswer answer = MessageAnswer::Ok;
    std::uint32_t openMilliseconds = 0;
};

// Where the register form puts the keyboard focus when it opens.
enum class RegisterFocus : std::uint8_t { Login, Password, OkButton };
enum class RegisterButton : std::uint8_t { Ok, Cancel, NewUser };

// Everything the register form shows; the host writes back what was typed.
struct RegisterForm {
    std::string caption;
    std::string body;
    std::string loginGroup;
    std::string passwordGroup;
    std::string login;
    std::string password;
    std::string okCaption;
    std::string cancelCaption;
    std::string newUserCaption;
    RegisterFocus focus = RegisterFocus::Login;
};

// What a press of one of the register form's buttons leads to.
enum class RegisterStep : std::uint8_t { Stays, Closes, Sends };

// A press is handled in up to three steps, so that a host with a window can
// keep the form painted while the slow part runs: prepare() and finish()
// on the host's thread, send() in between, where the host likes (a desktop
// host runs it on a thread of its own, the headless one in line).
class RegisterFormHandler {
public:
    virtual ~RegisterFormHandler() = default;
    // Fills the form before it is shown.
    virtual void open(RegisterForm& form) = 0;
    // A button was pressed with the fields as typed. Sends: the host shows
    // the form as prepare() left it, then calls send() and finish().
    virtual RegisterStep prepare(RegisterButton button, RegisterForm& form) = 0;
    // The slow part of a press that sends. It touches neither the form nor
    // the dialogs nor anything the host's thread uses meanwhile.
    virtual void send() = 0;
    // Reacts to what send() brought; true closes the form.
    virtual bool finish(RegisterForm& form) = 0;

    // The steps of a press in turn, on this thread; true closes the form.
    bool pressed(RegisterButton button, RegisterForm& form)
    {
        switch (prepare(button, form)) {
        case RegisterStep::Stays: return false;
        case RegisterStep::Closes: return true;
        case RegisterStep::Sends: break;
        }
        send();
        return finish(form);
    }
};

enum class SendGameButton : std::uint8_t { Send, Cancel };

struct SendGameForm {
    std::string caption;
    std::string body;
    std::string senderGroup;
    std::string recipientGroup;
    std::string sender;
    std::string recipient;
    std::string sendCaption;
    std::string cancelCaption;
};

class SendGameFormHandler {
public:
    virtual ~SendGameFormHandler() = default;
    virtual void open(SendGameForm& form) = 0;
    virtual bool pressed(SendGameButton button, SendGameForm& form) = 0;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;

    // A caption and a long, scrollable, read-only text; one OK button.
    virtual DialogOutcome showInformation(std::string_view head, std::string_view body, std::string_view okCaption) = 0;
    // A caption, a text and Yes and No buttons.
    virtual QuestionOutcome askQuestion(
        std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption) = 0;
    virtual DialogOutcome runRegisterForm(RegisterFormHandler& handler) = 0;
    virtual DialogOutcome runSendGameForm(SendGameFormHandler& handler) = 0;
    // A caption, a text and the buttons, captioned with `captions`.
    virtual MessageOutcome showMessage(
        std::string_view text, std::string_view caption, MessageButtons buttons, const MessageCaptions& captions) = 0;
};

} // namespace velsker
