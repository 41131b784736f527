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

class RegisterFormHandler {
public:
    virtual ~RegisterFormHandler() = default;
    // Fills the form before it is shown.
    virtual void open(RegisterForm& form) = 0;
    // A button was pressed with the fields as typed; true closes the form.
    virtual bool pressed(RegisterButton button, RegisterForm& form) = 0;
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
    virtual MessageOutcome showMessage(std::string_view text, std::string_view caption, MessageButtons buttons) = 0;
};

} // namespace velsker
