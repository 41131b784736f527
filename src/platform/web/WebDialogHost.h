#pragma once
// The program's modal dialogs in the page. The program waits for each
// answer, as on the desktop; the time a dialog stays open is read on the
// program's clock.

#include "platform/DialogHost.h"

namespace velsker {

class Clock;

class WebDialogHost : public DialogHost {
public:
    explicit WebDialogHost(Clock& clock);

    DialogOutcome showInformation(std::string_view head, std::string_view body, std::string_view okCaption) override;
    QuestionOutcome askQuestion(
        std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption) override;
    DialogOutcome runRegisterForm(RegisterFormHandler& handler) override;
    DialogOutcome runSendGameForm(SendGameFormHandler& handler) override;
    MessageOutcome showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
        const MessageCaptions& captions) override;

private:
    Clock& clock_;
    // The register form while it is open, for a message box over it.
    const RegisterForm* registerForm_ = nullptr;
};

} // namespace velsker
