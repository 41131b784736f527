#pragma once
// What the register-score form does: it fills the score report from the
// run's best score, sends it, and reacts to the server's answer by the
// result code. A report that brought no answer the game knows is told to
// the player in a message box.

#include "platform/DialogHost.h"

#include <cstdint>
#include <string>

namespace velsker {

class ProtectedCounter;
class SettingsKey;
class Localizer;
class WebLinks;
class ScoreSubmitter;
struct ScoreReport;

struct RegisterContext {
    ScoreReport& report;
    ProtectedCounter& bestScore;
    std::uint32_t bestScorePlayTime;
    std::uint32_t storedPlayTime;
    // The play time of this run so far, counted by the game as it runs.
    const std::uint32_t& runPlayTime;
    SettingsKey& settings;
    const Localizer& texts;
    WebLinks& links;
    DialogHost& dialogs;
    ScoreSubmitter& submitter;
    // Shown on the screen; set to 0 after a successful registration.
    ProtectedCounter* scoreDisplay;
    // The computer's identifier, for the member pages.
    std::string machineId;
};

class RegisterDialog : public RegisterFormHandler {
public:
    static constexpr std::size_t MaxLoginLength = 64;
    static constexpr std::size_t MaxPasswordLength = 16;

    explicit RegisterDialog(RegisterContext context);

    void open(RegisterForm& form) override;
    RegisterStep prepare(RegisterButton button, RegisterForm& form) override;
    // Sends the report filled by prepare(); the form is not touched.
    void send() override;
    bool finish(RegisterForm& form) override;

private:
    RegisterContext context_;
};

} // namespace velsker
