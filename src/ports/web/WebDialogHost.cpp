#include "ports/web/WebDialogHost.h"

#include "platform/Clock.h"
#include "ports/web/WebText.h"
#include "text/Windows1252.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace velsker {

namespace {

// The dialogs are built by the page (Module.velskerPage.dialogs); the
// program hands over their texts as JSON and awaits the button pressed.
// clang-format off
EM_ASYNC_JS(int, velsker_dialog_ask, (const char* layout), {
    return await Module.velskerPage.dialogs.ask(JSON.parse(UTF8ToString(layout)));
});
EM_JS(void, velsker_dialog_open_form, (const char* layout), {
    Module.velskerPage.dialogs.openForm(JSON.parse(UTF8ToString(layout)));
});
EM_JS(void, velsker_dialog_show_form, (const char* layout), {
    Module.velskerPage.dialogs.showForm(JSON.parse(UTF8ToString(layout)));
});
EM_ASYNC_JS(int, velsker_dialog_press, (), {
    return await Module.velskerPage.dialogs.press();
});
EM_JS(void, velsker_dialog_busy, (int on), {
    Module.velskerPage.dialogs.busy(on !== 0);
});
EM_JS(char*, velsker_dialog_field, (int index), {
    return allocateUTF8(Module.velskerPage.dialogs.field(index));
});
EM_JS(void, velsker_dialog_set_button, (int index, const char* caption), {
    Module.velskerPage.dialogs.setButton(index, UTF8ToString(caption));
});
EM_JS(void, velsker_dialog_close_form, (), {
    Module.velskerPage.dialogs.closeForm();
});
// clang-format on

// A JSON string of one of the program's Windows-1252 texts.
std::string text(std::string_view windows1252)
{
    return WebText::json(Windows1252::toUtf8(windows1252));
}

std::string texts(const std::vector<std::string_view>& list)
{
    std::string json = "[";
    for (const std::string_view item : list) {
        json += (json.size() > 1 ? "," : "") + text(item);
    }
    return json + "]";
}

// A closed dialog: a caption, a text and its buttons; Esc presses the
// button `escape` names, or nothing where it is -1.
int ask(const char* kind, std::string_view caption, std::string_view body, const std::vector<std::string_view>& buttons,
    int escape)
{
    const std::string layout = std::string("{\"kind\":\"") + kind + "\",\"caption\":" + text(caption) +
        ",\"body\":" + text(body) + ",\"buttons\":" + texts(buttons) + ",\"escape\":" + std::to_string(escape) + "}";
    return velsker_dialog_ask(layout.c_str());
}

// One of the two forms with two fields, the second masked or not; the
// first button is the default one, the second cancels.
struct FormLayout {
    const char* kind;
    std::string_view caption;
    std::string_view body;
    std::vector<std::string_view> groups;
    std::vector<std::string_view> values;
    bool secondMasked;
    std::vector<std::string_view> buttons;
    std::string focus;

    std::string json() const
    {
        return std::string("{\"kind\":\"") + kind + "\",\"caption\":" + text(caption) + ",\"body\":" + text(body) +
            ",\"groups\":" + texts(groups) + ",\"values\":" + texts(values) + ",\"masked\":[false," +
            (secondMasked ? "true" : "false") + "],\"buttons\":" + texts(buttons) + ",\"escape\":1," + focus + "}";
    }
};

// What the player typed into a field, as the program's bytes.
std::string typed(int index)
{
    char* value = velsker_dialog_field(index);
    std::string result = Windows1252::fromUtf8(value);
    std::free(value);
    return result;
}

FormLayout registerLayout(const RegisterForm& form)
{
    std::string focus = "\"focusField\":0";
    if (form.focus == RegisterFocus::Password) {
        focus = "\"focusField\":1";
    } else if (form.focus == RegisterFocus::OkButton) {
        focus = "\"focusButton\":0";
    }
    return {"register", form.caption, form.body, {form.loginGroup, form.passwordGroup}, {form.login, form.password},
        true, {form.okCaption, form.cancelCaption, form.newUserCaption}, focus};
}

// What the page offers to share through the browser beside the form's own
// sending (where the browser can share), in the game's language: the
// button's caption and the title and text that go with the play address.
std::string shareOffer(bool german)
{
    const char* caption = german ? "Teilen …" : "Share …";
    const char* text =
        german ? "Velsker Vidurezar: das Spiel im Browser" : "Velsker Vidurezar: the game in your browser";
    return "\"share\":{\"caption\":" + WebText::json(caption) +
        ",\"title\":\"Velsker Vidurezar\",\"text\":" + WebText::json(text) + "}";
}

FormLayout sendGameLayout(const SendGameForm& form, bool german)
{
    // The first field, as a dialog without a wish of its own starts.
    return {"sendgame", form.caption, form.body, {form.senderGroup, form.recipientGroup}, {form.sender, form.recipient},
        false, {form.sendCaption, form.cancelCaption}, "\"focusField\":0," + shareOffer(german)};
}

RegisterButton registerButton(int index)
{
    switch (index) {
    case 0: return RegisterButton::Ok;
    case 2: return RegisterButton::NewUser;
    default: return RegisterButton::Cancel;
    }
}

} // namespace

WebDialogHost::WebDialogHost(Clock& clock)
    : clock_(clock)
{
}

void WebDialogHost::setLanguage(std::function<bool()> german)
{
    german_ = std::move(german);
}

bool WebDialogHost::german() const
{
    return german_ && german_();
}

DialogOutcome WebDialogHost::showInformation(std::string_view head, std::string_view body, std::string_view okCaption)
{
    const std::uint32_t start = clock_.now();
    // Only OK (or Enter) closes it.
    ask("information", head, body, {okCaption}, -1);
    return {clock_.now() - start};
}

QuestionOutcome WebDialogHost::askQuestion(
    std::string_view head, std::string_view body, std::string_view yesCaption, std::string_view noCaption)
{
    const std::uint32_t start = clock_.now();
    // Only Yes or No closes it; Esc does nothing.
    const bool yes = ask("question", head, body, {yesCaption, noCaption}, -1) == 0;
    return {yes, clock_.now() - start};
}

DialogOutcome WebDialogHost::runRegisterForm(RegisterFormHandler& handler)
{
    const std::uint32_t start = clock_.now();
    RegisterForm form;
    handler.open(form);
    velsker_dialog_open_form(registerLayout(form).json().c_str());
    registerForm_ = &form;
    for (;;) {
        const RegisterButton button = registerButton(velsker_dialog_press());
        form.login = typed(0);
        form.password = typed(1);
        const RegisterStep step = handler.prepare(button, form);
        if (step == RegisterStep::Closes) {
            break;
        }
        velsker_dialog_show_form(registerLayout(form).json().c_str());
        if (step == RegisterStep::Stays) {
            continue;
        }
        // The form shows the sending caption and takes no input while the
        // report goes out; the page keeps painting as the request is
        // awaited.
        velsker_dialog_busy(1);
        handler.send();
        velsker_dialog_busy(0);
        if (handler.finish(form)) {
            break;
        }
        velsker_dialog_show_form(registerLayout(form).json().c_str());
    }
    registerForm_ = nullptr;
    velsker_dialog_close_form();
    return {clock_.now() - start};
}

DialogOutcome WebDialogHost::runSendGameForm(SendGameFormHandler& handler)
{
    const std::uint32_t start = clock_.now();
    SendGameForm form;
    handler.open(form);
    velsker_dialog_open_form(sendGameLayout(form, german()).json().c_str());
    for (;;) {
        const SendGameButton button = velsker_dialog_press() == 0 ? SendGameButton::Send : SendGameButton::Cancel;
        form.sender = typed(0);
        form.recipient = typed(1);
        if (handler.pressed(button, form)) {
            break;
        }
        velsker_dialog_show_form(sendGameLayout(form, german()).json().c_str());
    }
    velsker_dialog_close_form();
    return {clock_.now() - start};
}

MessageOutcome WebDialogHost::showMessage(
    std::string_view text, std::string_view caption, MessageButtons buttons, const MessageCaptions& captions)
{
    const std::uint32_t start = clock_.now();
    // A box the register form opens while it reacts to a reply shows over
    // the form with the OK caption the reaction set, not the sending one.
    if (registerForm_ != nullptr) {
        velsker_dialog_set_button(0, Windows1252::toUtf8(registerForm_->okCaption).c_str());
    }
    MessageAnswer answer = MessageAnswer::Ok;
    switch (buttons) {
    case MessageButtons::Ok: ask("message", caption, text, {captions.ok}, 0); break;
    case MessageButtons::OkCancel:
        answer = ask("message", caption, text, {captions.ok, captions.cancel}, 1) == 0 ? MessageAnswer::Ok
                                                                                       : MessageAnswer::Cancel;
        break;
    case MessageButtons::YesNo:
        answer =
            ask("message", caption, text, {captions.yes, captions.no}, 1) == 0 ? MessageAnswer::Yes : MessageAnswer::No;
        break;
    }
    return {answer, clock_.now() - start};
}

} // namespace velsker
