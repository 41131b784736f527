#pragma once
// The program's life: start-up in a fixed order, one main-loop iteration
// after another until the window asks to quit, the commands carried out,
// the dialogs opened between frames, and the play time written at the end.
// Every platform service comes in through the adapters handed to it.

#include "game/BarGame.h"
#include "game/GameEnvironment.h"
#include "graphics/ProtectedCounter.h"
#include "online/MachineIdentity.h"
#include "online/ScoreReport.h"
#include "online/ScoreReporter.h"
#include "online/WebLinks.h"
#include "settings/SettingsKey.h"
#include "shell/Application.h"
#include "shell/GameWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace velsker {

class Browser;
class Clock;
class CalendarClock;
class DialogHost;
class HttpClient;
class KeySource;
class SettingsStore;
class SoundOutput;
class SystemInfo;
class UrlCodec;
class WindowHost;

struct ProgramAdapters {
    Clock& clock;
    KeySource& keys;
    WindowHost& window;
    DialogHost& dialogs;
    SettingsStore& settings;
    Browser& browser;
    MusicControl& music;
    // NullSoundOutput where nothing is heard.
    SoundOutput& sound;
    // NullHttpClient where there is no network: the online features fail
    // as without a network library.
    HttpClient& http;
    // For the score report's speed figure: the system's calendar on a
    // live run.
    CalendarClock& calendar;
    const UrlCodec& urls;
    SystemInfo& system;
};

class Program {
public:
    static constexpr const char* ProductName = "Velsker Vidurezar";

    explicit Program(ProgramAdapters adapters);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Settings, the wait for Enter to be released, the score report, the
    // window, the language and the game, in that order.
    void startUp();
    // The loop's test, before every iteration.
    bool running() const;
    // One iteration: messages, frame, present, command, best-score check,
    // the question, the register form, the information dialog, F1.
    void iterate();
    // Writes the play time and lets go of the window and the game.
    void shutDown();

    // Carries out one command as a menu item or button would.
    void dispatch(std::uint16_t command);

    Application& application() { return application_; }
    BarGame* game() { return game_.get(); }
    GameWindow* window() { return window_.get(); }
    SoundAndPlayTime& soundAndPlayTime() { return soundAndPlayTime_; }
    SettingsKey& settings() { return settings_; }
    ScoreReport& report() { return report_; }
    MachineIdentity& machine() { return machine_; }
    WebLinks& links() { return links_; }
    const ProtectedCounter& bestScore() const { return bestScore_; }

    // The command taken in the last iteration; 0 for none.
    std::uint16_t lastCommand() const { return lastCommand_; }

    bool showInfoDialog = false;
    std::string infoHeadText;
    std::string infoBodyText;
    bool showRegisterQuery = false;
    bool registerRequested = false;
    std::uint32_t bestScorePlayTime = 0;
    std::uint32_t storedPlayTime = 0;
    // Set before startUp: the language of this run (0 German, 1 English)
    // instead of the stored one, which stays as it is.
    std::optional<std::uint32_t> languageOverride;
    // Set before startUp: the score server of this run instead of the
    // stored one, which stays as it is.
    std::optional<ServiceHost> scoreServerOverride;
    // Told, in every iteration, the command the message pump delivered
    // (0 for none), before the game can post its own.
    std::function<void(std::uint16_t)> onCommandPumped;

private:
    void showInfo(const char* headKey, const char* bodyKey);
    void waitForEnterRelease();
    void checkBestScore();
    void askRegisterQuestion();
    void openRegisterForm();
    void openInfoDialog();
    void loadLanguage(std::uint32_t language);
    // Ticks the menu items that show the current music, sound, language
    // and scale.
    void showTicks();

    ProgramAdapters adapters_;
    Application application_;
    MachineIdentity machine_;
    std::unique_ptr<ScoreReporter> reporter_;
    SettingsKey settings_;
    ScoreReport report_;
    ProtectedCounter bestScore_;
    SoundAndPlayTime soundAndPlayTime_;
    WebLinks links_;
    std::unique_ptr<GameWindow> window_;
    std::optional<GameEnvironment> environment_;
    std::unique_ptr<BarGame> game_;
    std::uint16_t lastCommand_ = 0;
    // The language last asked for; a value that is none leaves both
    // language items unticked.
    std::uint32_t language_ = 0;
    bool started_ = false;
};

} // namespace velsker
