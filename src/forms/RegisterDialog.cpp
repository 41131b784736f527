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
    : c_(context)
{
}

void RegisterDialog::open(RegisterForm& form)
{
    form.caption =
        c_.texts.lookup("[reg_head_begin]") + std::to_string(c_.bestScore.get()) + c_.texts.lookup("[reg_head_end]");
    form.body = c_.texts.lookup("[reg_body]");
    form.loginGroup = c_.texts.lookup("[reg_user_grp]");
    form.passwordGroup = c_.texts.lookup("[reg_passwd_grp]");
    form.login = c_.report.loginName;
    form.password = c_.report.password;
    form.okCaption = c_.texts.lookup("[ok]");
    form.cancelCaption = c_.texts.lookup("[cancel]");
    form.newUserCaption = c_.texts.lookup("[reg_newuser_btn]");
    form.focus = form.login.empty() ? RegisterFocus::Login
        : form.password.empty()     ? RegisterFocus::Password
                                    : RegisterFocus::OkButton;
}

RegisterStep RegisterDialog::prepare(RegisterButton button, RegisterForm& form)
{
    switch (button) {
    case RegisterButton::Cancel: return RegisterStep::Closes;
    case RegisterButton::NewUser: c_.links.open(c_.links.redirectAddress("new_user")); return RegisterStep::Stays;
    case RegisterButton::Ok: break;
    }
    ScoreReport& report = c_.report;
    report.loginName = form.login.substr(0, MaxLoginLength);
    report.password = form.password.substr(0, MaxPasswordLength);
    if (report.loginName.empty() || report.password.empty()) {
        return RegisterStep::Stays;
    }
    report.score = c_.bestScore.get();
    report.bestGameTime = static_cast<std::int32_t>(c_.bestScorePlayTime);
    report.totalPlayTime = static_cast<std::int32_t>(c_.storedPlayTime + c_.runPlayTime);
    report.integrityFlag = integrityFlag() ? 1 : 0;
    form.okCaption = c_.texts.lookup("[reg_sending_btn]");
    return RegisterStep::Sends;
}

void RegisterDialog::send()
{
    c_.submitter.submit(c_.report);
}

bool RegisterDialog::finish(RegisterForm& form)
{
    ScoreReport& report = c_.report;
    report.score = 0;

    bool close = false;
    if (report.newVersionId > 1) {
        c_.links.open(c_.links.webSiteAddress("/version.asp?gameid=" + std::to_string(report.newVersionId)));
        close = true;
    }
    switch (report.resultCode) {
    case -1:
        form.okCaption = c_.texts.lookup("[reg_again_btn]");
        c_.links.open(c_.links.webSiteAddress("/dll/"));
        break;
    case 2:
        form.okCaption = c_.texts.lookup("[reg_again_btn]");
        c_.links.open(c_.links.redirectAddress("new_user"));
        break;
    case 3:
        form.okCaption = c_.texts.lookup("[reg_again_btn]");
        c_.links.open(c_.links.webSiteAddress("/getpass.asp?mail=" + c_.links.queryValue(report.loginName)));
        break;
    case 0:
    case 1: {
        if (c_.scoreDisplay) {
            c_.scoreDisplay->set(0);
        }
        c_.bestScore.set(0);
        const auto answer = c_.dialogs.showMessage(c_.texts.lookup("[regok_body]"), c_.texts.lookup("[regok_head]"),
            MessageButtons::OkCancel, messageCaptions(c_.texts.language()));
        c_.settings.setText(settings::LastLogin.name, report.loginName);
        if (answer.answer == MessageAnswer::Ok) {
            // The web site reads the login and the password from the
            // address of its member pages.
            c_.links.open(c_.links.memberPageAddress(c_.machineId, report.loginName, report.password));
        }
        close = true;
        break;
    }
    default:
        // No connection, a busy or broken server, or an answer the game
        // does not know: the player is told, and may try again. The caption
        // first, so that a form painted behind the box shows it.
        form.okCaption = c_.texts.lookup("[reg_again_btn]");
        c_.dialogs.showMessage(c_.texts.lookup("[regfail_body]"), c_.texts.lookup("[regfail_head]"), MessageButtons::Ok,
            messageCaptions(c_.texts.language()));
        break;
    }
    return close;
}

} // namespace velsker
