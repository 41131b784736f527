/*
 * Runs the dialogs on the browser's alert, confirm and prompt boxes, which block until answered,
 * so each method can return the answer together with the milliseconds it took. Texts go out as
 * UTF-8 and typed answers come back as Windows-1252. The two forms become chains of prompts: the
 * handler fills the form, the answers are written into it, and the handler decides on each press
 * whether the loop ends.
 */
#include "platform/web/WebDialogHost.h"

#include "platform/Clock.h"
#include "platform/web/WebText.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace velsker {

namespace {

// clang-format off
EM_JS(int, velsker_dialog_confirm, (const char* text), {
    return confirm(UTF8ToString(text)) ? 1 : 0;
});
EM_JS(void, velsker_dialog_alert, (const char* text), {
    alert(UTF8ToString(text));
});
// A cancelled prompt gives a null pointer, an empty answer a pointer to an empty string, so the
// two stay apart. The copy is on the heap and the caller must free it.
EM_JS(char*, velsker_dialog_prompt, (const char* text, const char* value), {
    const answer = prompt(UTF8ToString(text), UTF8ToString(value));
    return answer === null ? 0 : allocateUTF8(answer);
});
// clang-format on

std::string utf8(std::string_view text)
{
    return WebText::utf8FromWindows1252(text);
}

// The answer typed, as the program's bytes; nothing when cancelled.
std::optional<std::string> prompted(const std::string& question, const std::string& value)
{
    char* answer = velsker_dialog_prompt(utf8(question).c_str(), utf8(value).c_str());
    if (!answer) {
        return std::nullopt;
    }
    std::string text = WebText::windows1252FromUtf8(answer);
    std::free(answer);
    return text;
}

} // namespace

WebDialogHost::WebDialogHost(Clock& clock)
    : clock_(clock)
{
}

DialogOutcome WebDialogHost::showInformation(std::string_view head, std::string_view body, std::string_view)
{
    const std::uint32_t start = clock_.now();
    velsker_dialog_alert((utf8(head) + "\n\n" + utf8(body)).c_str());
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32.
    return {clock_.now() - start};
}

// The browser labels the buttons of confirm itself, so the two captions go unused; its OK counts
// as yes.
QuestionOutcome WebDialogHost::askQuestion(
    std::string_view head, std::string_view body, std::string_view, std::string_view)
{
    const std::uint32_t start = clock_.now();
    const bool yes = velsker_dialog_confirm((utf8(head) + "\n\n" + utf8(body)).c_str()) != 0;
    return {yes, clock_.now() - start};
}

DialogOutcome WebDialogHost::runRegisterForm(RegisterFormHandler& handler)
{
    const std::uint32_t start = clock_.now();
    RegisterForm form;
    handler.open(form);
    for (;;) {
        const std::optional<std::string> login = prompted(form.body + "\n\n" + form.loginGroup, form.login);
        if (!login) {
            if (handler.pressed(RegisterButton::Cancel, form)) {
                break;
            }
            // The handler kept the form open, so the login is asked again.
            continue;
        }
        form.login = *login;
        const std::optional<std::string> password = prompted(form.passwordGroup, "");
        // Cancelling here empties the password but keeps the login just typed, and the handler is
        // told Cancel.
        form.password = password.value_or("");
        if (handler.pressed(password ? RegisterButton::Ok : RegisterButton::Cancel, form)) {
            break;
        }
    }
    return {clock_.now() - start};
}

DialogOutcome WebDialogHost::runSendGameForm(SendGameFormHandler& handler)
{
    const std::uint32_t start = clock_.now();
    SendGameForm form;
    handler.open(form);
    for (;;) {
        const std::optional<std::string> recipient = prompted(form.body + "\n\n" + form.recipientGroup, form.recipient);
        if (recipient) {
            form.recipient = *recipient;
            // Cancelling this prompt keeps the sender already in the form and still sends; only
            // cancelling the recipient counts as Cancel.
            form.sender = prompted(form.senderGroup, form.sender).value_or(form.sender);
        }
        if (handler.pressed(recipient ? SendGameButton::Send : SendGameButton::Cancel, form)) {
            break;
        }
    }
    return {clock_.now() - start};
}

MessageOutcome WebDialogHost::showMessage(std::string_view text, std::string_view caption, MessageButtons buttons)
{
    const std::uint32_t start = clock_.now();
    const std::string shown = utf8(caption) + "\n\n" + utf8(text);
    MessageAnswer answer = MessageAnswer::Ok;
    if (buttons == MessageButtons::Ok) {
        velsker_dialog_alert(shown.c_str());
    } else {
        const bool first = velsker_dialog_confirm(shown.c_str()) != 0;
        // Dismissing the box gives No for a YesNo message and Cancel otherwise.
        answer = buttons == MessageButtons::YesNo ? (first ? MessageAnswer::Yes : MessageAnswer::No)
                                                  : (first ? MessageAnswer::Ok : MessageAnswer::Cancel);
    }
    return {answer, clock_.now() - start};
}

} // namespace velsker
