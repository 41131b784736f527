#pragma once
// Dialogs answered from a list instead of by a person. Each dialog takes
// the next answer of its kind; it stays open for the answer's wait on the
// virtual clock. A dialog with no answer left closes at once the way a
// dismissal would: No, Cancel, or OK where OK is its only button. A form
// still open after its answer's buttons closes with Cancel.

#include "platform/DialogHost.h"
#include "ports/headless/DialogAnswer.h"
#include "ports/headless/DialogKind.h"

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velsker {

class HeadlessClock;

class HeadlessDialogHost : public DialogHost {
public:
    explicit HeadlessDialogHost(HeadlessClock& clock);

    void setAnswers(const std::vector<DialogAnswer>& answers);

    DialogOutcome showInformation(std::string_view head, std::string_view body, std::string_view okCaption) override;
    QuestionOutcome askQuestion(
        std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption) override;
    DialogOutcome runRegisterForm(RegisterFormHandler& handler) override;
    DialogOutcome runSendGameForm(SendGameFormHandler& handler) override;
    MessageOutcome showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
        const MessageCaptions& captions) override;

    // The kinds opened since the last call, in the order they opened.
    std::vector<DialogKind> takeOpened();

    // What the last dialog showed: its caption and main text.
    const std::string& lastCaption() const { return lastCaption_; }
    const std::string& lastText() const { return lastText_; }
    // The register form as it stood after the last press of a scripted
    // button.
    const RegisterForm& lastRegisterForm() const { return lastRegisterForm_; }

private:
    // The next answer of that reply's kind, after its wait.
    template <typename Reply> std::optional<Reply> nextReply();
    void opened(DialogKind kind, std::string_view caption, std::string_view text);

    HeadlessClock& clock_;
    std::array<std::deque<DialogAnswer>, std::variant_size_v<DialogAnswer::Reply>> answers_;
    std::vector<DialogKind> opened_;
    std::string lastCaption_;
    std::string lastText_;
    RegisterForm lastRegisterForm_;
};

} // namespace velsker
