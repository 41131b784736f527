/*
 * Runs the score registration form: fills in its texts, acts on the button pressed, hands the
 * score report to the submitter and turns the result into captions, web pages and message boxes.
 * The report in the context carries the data between the steps: prepare writes the login,
 * password, score and times into it, send passes it on without touching the form, and finish reads
 * its result code and version id. So send belongs after a prepare that returned Sends, and finish
 * after the submission has put its result in the report.
 */
#include "forms/RegisterDialog.h"

#include "graphics/IntegrityFlag.h"
#include "graphics/ProtectedCounter.h"
#include "online/ScoreReport.h"
#include "online/ScoreSubmitter.h"
#include "online/WebLinks.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTable.h"
#include "ui/Localizer.h"
#include "ui/MessageCaptionTable.h"

namespace velsker {

RegisterDialog::RegisterDialog(RegisterContext context)
    : context_(context)
{
}

void RegisterDialog::open(RegisterForm& form)
{
    form.caption = context_.texts.lookup("[reg_head_begin]") + std::to_string(context_.bestScore.get()) +
        context_.texts.lookup("[reg_head_end]");
    form.body = context_.texts.lookup("[reg_body]");
    form.loginGroup = context_.texts.lookup("[reg_user_grp]");
    form.passwordGroup = context_.texts.lookup("[reg_passwd_grp]");
    form.login = context_.report.loginName;
    form.password = context_.report.password;
    form.okCaption = context_.texts.lookup("[ok]");
    form.cancelCaption = context_.texts.lookup("[cancel]");
    form.newUserCaption = context_.texts.lookup("[reg_newuser_btn]");
    // The first empty field gets the focus: a remembered login without a password starts at the
    // password, and with both filled in Enter-ready focus goes to the OK button.
    form.focus = form.login.empty() ? RegisterFocus::Login
        : form.password.empty()     ? RegisterFocus::Password
                                    : RegisterFocus::OkButton;
}

RegisterStep RegisterDialog::prepare(RegisterButton button, RegisterForm& form)
{
    switch (button) {
    case RegisterButton::Cancel: return RegisterStep::Closes;
    case RegisterButton::NewUser:
        context_.links.open(context_.links.redirectAddress("new_user"));
        return RegisterStep::Stays;
    case RegisterButton::Ok: break;
    }
    ScoreReport& report = context_.report;
    // Both texts are cut to their limits before the check for emptiness. The report keeps them
    // even when the form stays open, so the next open shows what was typed.
    report.loginName = form.login.substr(0, MaxLoginLength);
    report.password = form.password.substr(0, MaxPasswordLength);
    if (report.loginName.empty() || report.password.empty()) {
        return RegisterStep::Stays;
    }
    report.score = context_.bestScore.get();
    report.bestGameTime = static_cast<std::int32_t>(context_.bestScorePlayTime);
    // The stored time leaves out the current run, so the two are added: 3600 stored and 120 in
    // this run report 3720.
    report.totalPlayTime = static_cast<std::int32_t>(context_.storedPlayTime + context_.runPlayTime);
    report.integrityFlag = integrityFlag() ? 1 : 0;
    form.okCaption = context_.texts.lookup("[reg_sending_btn]");
    return RegisterStep::Sends;
}

void RegisterDialog::send()
{
    context_.submitter.submit(context_.report);
}

bool RegisterDialog::finish(RegisterForm& form)
{
    ScoreReport& report = context_.report;
    // Cleared whatever the result. A retry still sends the right score, as prepare takes it again
    // from bestScore, which only results 0 and 1 reset.
    report.score = 0;

    bool close = false;
    // Checked apart from the result code: an id of 5 with result 2 opens both pages and still
    // closes the form, while ids 0 and 1 open nothing here.
    if (report.newVersionId > 1) {
        context_.links.open(
            context_.links.webSiteAddress("/version.asp?gameid=" + std::to_string(report.newVersionId)));
        close = true;
    }
    switch (report.resultCode) {
    case -1:
        form.okCaption = context_.texts.lookup("[reg_again_btn]");
        context_.links.open(context_.links.webSiteAddress("/dll/"));
        break;
    case 2:
        form.okCaption = context_.texts.lookup("[reg_again_btn]");
        context_.links.open(context_.links.redirectAddress("new_user"));
        break;
    case 3:
        form.okCaption = context_.texts.lookup("[reg_again_btn]");
        context_.links.open(
            context_.links.webSiteAddress("/getpass.asp?mail=" + context_.links.queryValue(report.loginName)));
        break;
    case 0:
    case 1: {
        // The display is optional and may be null; bestScore is reset either way.
        if (context_.scoreDisplay) {
            context_.scoreDisplay->set(0);
        }
        context_.bestScore.set(0);
        const auto answer =
            context_.dialogs.showMessage(context_.texts.lookup("[regok_body]"), context_.texts.lookup("[regok_head]"),
                MessageButtons::OkCancel, messageCaptions(context_.texts.language()));
        // The login is remembered whichever button closed the message box; only OK goes on to the
        // member page.
        context_.settings.setText(settings::LastLogin.name, report.loginName);
        if (answer.answer == MessageAnswer::Ok) {
            // The web site reads the login and the password from the
            // address of its member pages.
            context_.links.open(
                context_.links.memberPageAddress(context_.machineId, report.loginName, report.password));
        }
        close = true;
        break;
    }
    default:
        // No connection, a busy or broken server, or an answer the game
        // does not know: the player is told, and may try again. The caption
        // first, so that a form painted behind the box shows it.
        form.okCaption = context_.texts.lookup("[reg_again_btn]");
        context_.dialogs.showMessage(context_.texts.lookup("[regfail_body]"), context_.texts.lookup("[regfail_head]"),
            MessageButtons::Ok, messageCaptions(context_.texts.language()));
        break;
    }
    return close;
}

} // namespace velsker
