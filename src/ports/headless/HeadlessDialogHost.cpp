/*
 * Stands in for dialogs on a screen by taking queued answers and moving a virtual clock. Each
 * dialog reads the clock, notes its kind and texts, takes the next answer of its kind, whose wait
 * advances the clock, and returns the difference as its open time. The two forms also drive a
 * handler, which fills the form first and then decides at each button whether the form closes.
 */
#include "ports/headless/HeadlessDialogHost.h"

#include "ports/headless/HeadlessClock.h"

#include <utility>

namespace velsker {

HeadlessDialogHost::HeadlessDialogHost(HeadlessClock& clock)
    : clock_(clock)
{
}

// Replaces whatever was still queued. Order is kept within a kind only: for Message, Info, Message
// the message boxes take the first and third answer, wherever the information dialog falls.
void HeadlessDialogHost::setAnswers(const std::vector<DialogAnswer>& answers)
{
    for (auto& queue : answers_) {
        queue.clear();
    }
    for (const auto& answer : answers) {
        answers_[static_cast<std::size_t>(answer.kind())].push_back(answer);
    }
}

std::vector<DialogKind> HeadlessDialogHost::takeOpened()
{
    return std::exchange(opened_, {});
}

template <typename Reply> std::optional<Reply> HeadlessDialogHost::nextReply()
{
    // The queue is chosen by the reply's position in the variant, while setAnswers files by
    // kind(), so the two numberings must agree; a mismatch would make std::get below throw.
    auto& queue = answers_[DialogAnswer::Reply(Reply{}).index()];
    if (queue.empty()) {
        return std::nullopt;
    }
    DialogAnswer answer = std::move(queue.front());
    queue.pop_front();
    clock_.advance(answer.waitMilliseconds);
    return std::get<Reply>(std::move(answer.reply));
}

void HeadlessDialogHost::opened(DialogKind kind, std::string_view caption, std::string_view text)
{
    opened_.push_back(kind);
    lastCaption_ = caption;
    lastText_ = text;
}

DialogOutcome HeadlessDialogHost::showInformation(std::string_view head, std::string_view body, std::string_view)
{
    const std::uint32_t start = clock_.now();
    opened(DialogKind::Info, head, body);
    nextReply<InfoAnswer>(); // OK is its only button
    return {clock_.now() - start};
}

QuestionOutcome HeadlessDialogHost::askQuestion(
    std::string_view head, std::string_view body, std::string_view, std::string_view)
{
    const std::uint32_t start = clock_.now();
    opened(DialogKind::RegisterQuery, head, body);
    const auto answer = nextReply<QuestionAnswer>();
    const bool yes = answer && answer->button == QuestionButton::Yes;
    return {yes, clock_.now() - start};
}

DialogOutcome HeadlessDialogHost::runRegisterForm(RegisterFormHandler& handler)
{
    const std::uint32_t start = clock_.now();
    RegisterForm form;
    // The handler fills the form before it is noted, so the caption and body recorded are the ones
    // it set.
    handler.open(form);
    opened(DialogKind::Register, form.caption, form.body);
    // A field the answer leaves out keeps what the handler put there. Buttons listed after the one
    // that closes the form are not pressed.
    if (const auto answer = nextReply<RegisterAnswer>()) {
        if (answer->login) {
            form.login = *answer->login;
        }
        if (answer->password) {
            form.password = *answer->password;
        }
        for (const RegisterButton button : answer->buttons) {
            const bool closes = handler.pressed(button, form);
            lastRegisterForm_ = form;
            if (closes) {
                return {clock_.now() - start};
            }
        }
    }
    // Reached with no answer left or when no button closed the form. The handler's verdict on this
    // Cancel is ignored, so the form ends here either way.
    handler.pressed(RegisterButton::Cancel, form);
    return {clock_.now() - start};
}

DialogOutcome HeadlessDialogHost::runSendGameForm(SendGameFormHandler& handler)
{
    const std::uint32_t start = clock_.now();
    SendGameForm form;
    handler.open(form);
    opened(DialogKind::SendGame, form.caption, form.body);
    if (const auto answer = nextReply<SendGameAnswer>()) {
        if (answer->from) {
            form.sender = *answer->from;
        }
        if (answer->to) {
            form.recipient = *answer->to;
        }
        for (const SendGameButton button : answer->buttons) {
            if (handler.pressed(button, form)) {
                return {clock_.now() - start};
            }
        }
    }
    handler.pressed(SendGameButton::Cancel, form);
    return {clock_.now() - start};
}

MessageOutcome HeadlessDialogHost::showMessage(
    std::string_view text, std::string_view caption, MessageButtons buttons, const MessageCaptions&)
{
    const std::uint32_t start = clock_.now();
    opened(DialogKind::Message, caption, text);
    // The result when no answer is left or when the answer names a button this box lacks: Yes
    // given to an OkCancel box returns Cancel.
    MessageAnswer dismissal = MessageAnswer::Ok;
    if (buttons == MessageButtons::YesNo) {
        dismissal = MessageAnswer::No;
    } else if (buttons == MessageButtons::OkCancel) {
        dismissal = MessageAnswer::Cancel;
    }
    MessageAnswer result = dismissal;
    if (const auto answer = nextReply<MessageBoxAnswer>()) {
        // An answer that is not one of the box's buttons dismisses it.
        switch (buttons) {
        case MessageButtons::Ok: break;
        case MessageButtons::OkCancel:
            result = answer->button == MessageAnswer::Ok ? MessageAnswer::Ok : dismissal;
            break;
        case MessageButtons::YesNo:
            result = answer->button == MessageAnswer::Yes ? MessageAnswer::Yes : dismissal;
            break;
        }
    }
    return {result, clock_.now() - start};
}

} // namespace velsker
