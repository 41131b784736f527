#pragma once
// The program's dialogs as Qt Widgets. Each one is modal and owned by the
// main window, and runs its own event loop until it closes, so the game
// stands still meanwhile; the time it stayed open is read from the
// program's clock.

#include "platform/DialogHost.h"

class QWidget;

namespace velsker {

class Clock;

class QtDialogHost : public DialogHost {
public:
    // The owner may be null; the dialogs are then top-level windows.
    QtDialogHost(QWidget* owner, Clock& clock);

    DialogOutcome showInformation(std::string_view head, std::string_view body, std::string_view okCaption) override;
    QuestionOutcome askQuestion(
        std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption) override;
    DialogOutcome runRegisterForm(RegisterFormHandler& handler) override;
    DialogOutcome runSendGameForm(SendGameFormHandler& handler) override;
    MessageOutcome showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
        const MessageCaptions& captions) override;

private:
    QWidget* owner_;
    Clock& clock_;
};

} // namespace velsker
