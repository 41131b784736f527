#pragma once
// The program's modal dialogs in the page. The program waits for each
// answer, as on the desktop; the time a dialog stays open is read on the
// program's clock.

#include "platform/DialogHost.h"

#include <functional>

namespace velsker {

class Clock;

class WebDialogHost : public DialogHost {
public:
    explicit WebDialogHost(Clock& clock);

    // Whether the game speaks German now, for the page's own words in a
    // dialog (its share button); English until it is set.
    void setLanguage(std::function<bool()> german);

    DialogOutcome showInformation(std::string_view head, std::string_view body, std::string_view okCaption) override;
    QuestionOutcome askQuestion(
        std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption) override;
    DialogOutcome runRegisterForm(RegisterFormHandler& handler) override;
    DialogOutcome runSendGameForm(SendGameFormHandler& handler) override;
    MessageOutcome showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
        const MessageCaptions& captions) override;

private:
    bool german() const;

    Clock& clock_;
    std::function<bool()> german_;
    // The register form while it is open, for a message box over it.
    const RegisterForm* registerForm_ = nullptr;
};

} // namespace velsker
