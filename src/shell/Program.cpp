/*
 * Carries the game from start-up to shut-down around one loop body, and turns commands into
 * actions. startUp has to finish before iterate is called, because iterate uses the window and the
 * game created there. Within an iteration the steps talk through flags: dispatch and
 * checkBestScore set showInfoDialog, showRegisterQuery or registerRequested, and the steps after
 * them open the matching dialog once the frame has been presented. A command can therefore lead to
 * its dialog in the same iteration. The best score is bound to fields of the report, and the
 * register form is given both.
 */
#include "shell/Program.h"

#include "forms/RegisterDialog.h"
#include "forms/SendGameDialog.h"
#include "game/GameGlobals.h"
#include "graphics/NumberDisplay.h"
#include "platform/Clock.h"
#include "platform/DialogHost.h"
#include "platform/KeySource.h"
#include "platform/WindowHost.h"
#include "settings/SettingsTable.h"
#include "shell/CommandId.h"
#include "ui/MessageCaptionTable.h"
#include "ui/StringTables.h"

namespace velsker {

namespace {

constexpr std::uint32_t EnterPollMilliseconds = 10;

constexpr std::uint16_t MenuResource = 128;
constexpr std::int32_t ButtonColumnX = 422;
constexpr std::int32_t ButtonColumnY = 2;
constexpr std::int32_t ButtonColumnWidth = 130;

} // namespace

// adapters_ holds references, so each adapter must outlive the program. links_ begins with the
// default hosts; startUp replaces them once the settings are open.
Program::Program(ProgramAdapters adapters)
    : adapters_(adapters)
    , application_(adapters.keys, adapters.sound)
    , machine_(adapters.system)
    , settings_(adapters.settings)
    , links_(adapters.browser, adapters.dialogs, adapters.urls, ServiceHosts{})
{
}

// Covers a caller that did not call shutDown itself; after a shutDown, started_ is false and
// nothing is written again.
Program::~Program()
{
    if (started_) {
        shutDown();
    }
}

void Program::startUp()
{
    // The sound device is tried first; a failure is shown once, with no
    // window yet, and the game goes on silently.
    if (const auto failure = application_.sound.probe()) {
        adapters_.dialogs.showMessage(*failure, SoundDevice::ProbeCaption, MessageButtons::Ok,
            messageCaptions(application_.localizer.language()));
    }

    showInfoDialog = false;
    showRegisterQuery = false;
    registerRequested = false;
    soundAndPlayTime_.musicOn = true;
    soundAndPlayTime_.soundEffectsOn = true;

    // Opened before the hosts, the login, the play time and the language are read, since each of
    // them is read through settings_.
    settings_.open(settings::GameKeyPath);
    ServiceHosts hosts;
    hosts.load(settings_);
    // The override goes into hosts before it is passed on, so the links and the score reporter
    // both get the same server.
    if (scoreServerOverride) {
        hosts.scoreServer = *scoreServerOverride;
    }
    links_.setHosts(hosts);
    ScoreReporter::Options options;
    options.server = ScoreServer{hosts.scoreServer.scheme, hosts.scoreServer.host, hosts.scoreServer.port,
        hosts.connectTimeout, hosts.requestTimeout};
    options.fieldKey = ScoreProtocol::loadFieldKey(adapters_.settings);
    reporter_ = std::make_unique<ScoreReporter>(
        adapters_.http, adapters_.settings, machine_, adapters_.calendar, std::move(options));

    waitForEnterRelease();

    machine_.ensureMachineId(adapters_.settings);
    report_ = ScoreReport{};
    // The report is reset first, then the counter is bound to its fields, and only then is the
    // counter set to 0. The counter is given plain addresses inside report_, so report_ has to
    // stay where it is.
    bestScore_.bindStorage(&report_.bestScoreValue, &report_.bestScoreCheck);
    report_.gameId = ScoreProtocol::GameId;
    report_.newVersionId = 1;
    report_.score = 0;
    // A remembered login that would not fit the report is not taken.
    if (const auto login = settings_.getText(settings::LastLogin.name);
        login && login->size() < ScoreReport::LoginNameSize) {
        report_.loginName = *login;
    }

    bestScore_.set(0);
    bestScorePlayTime = 0;
    // The total of earlier runs; it stays apart from this run's time until shutDown adds the two.
    storedPlayTime = settings_.getNumber(settings::PlayTime.name);

    window_ = std::make_unique<GameWindow>(application_, adapters_.window, ProductName);
    window_->setMenuResource(MenuResource);
    window_->setBackBufferSize(Application::PictureWidth, Application::PictureHeight);
    ButtonBar& bar = window_->buttonBar();
    bar.setLayout(ButtonColumnX, ButtonColumnY, ButtonColumnWidth);
    // The heights fill the picture's 300 pixels from y 2 down.
    struct ButtonEntry {
        const char* caption;
        std::uint16_t command;
        std::int32_t height;
    };
    // The order here is the order in which the bar gets its buttons. The heights add up to 38 + 49
    // + 48 + 38 + 38 + 59 + 28 = 298, which with the 2 pixels above gives 300; a changed height
    // needs another one to make up for it. The last entry has no caption and command 0, the value
    // iterate takes as no command.
    for (const ButtonEntry& entry : {ButtonEntry{"[bgrp_gamerules]", CommandId::GameRules, 38},
             ButtonEntry{"[bgrp_compoinfo]", CommandId::CompetitionInfo, 49},
             ButtonEntry{"[bgrp_reg]", CommandId::Register, 48},
             ButtonEntry{"[bgrp_vembowww]", CommandId::VemboSite, 38},
             ButtonEntry{"[bgrp_clientwww]", CommandId::ClientSite, 38},
             ButtonEntry{"[bgrp_send]", CommandId::SendGame, 59}, ButtonEntry{"", 0, 28}}) {
        bar.add(std::make_unique<Button>(entry.caption, entry.command), entry.height);
    }
    window_->create();
    // The View menu offers the scales the window holds, which a host may
    // measure only once its window is there (the page measures its room
    // around the client area).
    window_->menuBar().append(MenuBar::scaleMenu(adapters_.window.largestScale()));
    window_->menuBar().redrawMenuBar();
    // The localizer gets both bars before loadLanguage runs, while the button captions are still
    // keys such as [bgrp_send]. It holds pointers into window_, which shutDown clears before the
    // window goes.
    application_.localizer.setWindow(&window_->menuBar());
    application_.localizer.setButtonBar(&window_->buttonBar());

    // A language given for this run only wins over the stored one.
    loadLanguage(languageOverride ? *languageOverride : settings_.getNumber(settings::Language.name));
    // Follows loadLanguage because the language ticks go by the language_ set there.
    showTicks();

    // The environment needs *window_ and the game needs *environment_, so the three are made in
    // this order.
    environment_.emplace(GameEnvironment{.clock = adapters_.clock,
        .keyboard = application_.keyboard,
        .mouse = application_.mouse,
        .sound = application_.sound,
        .host = *window_,
        .music = adapters_.music,
        .soundAndPlayTime = soundAndPlayTime_});
    game_ = std::make_unique<BarGame>(*environment_);
    infoHeadText.clear();
    infoBodyText.clear();
    // Set last: if start-up breaks off half-way, shutDown returns early and the stored play time
    // is not touched.
    started_ = true;
}

// Returns at once if Enter is up; otherwise start-up blocks here, before there is a window, and
// looks again after each sleep of 10 ms. If Enter is let go after 25 ms, the check after the third
// sleep, at about 30 ms, ends the wait.
void Program::waitForEnterRelease()
{
    // The key that started the program must not start a game.
    while (adapters_.keys.keyDown(Key::Enter)) {
        adapters_.clock.sleep(EnterPollMilliseconds);
    }
}

void Program::loadLanguage(std::uint32_t language)
{
    language_ = language;
    // Any other value loads nothing: the captions keep their keys and every
    // lookup gives the fallback text.
    if (language == static_cast<std::uint32_t>(Language::German) ||
        language == static_cast<std::uint32_t>(Language::English)) {
        application_.localizer.loadTable(static_cast<std::int32_t>(language));
    }
    // Runs for unknown values too, and goes by the localizer's language rather than by the
    // argument.
    links_.setMessageCaptions(messageCaptions(application_.localizer.language()));
}

bool Program::running() const
{
    // Without a window, before startUp and after shutDown, the answer is false and the pointer is
    // not followed.
    return window_ && !window_->quitRequested();
}

void Program::iterate()
{
    window_->pumpMessages();
    if (onCommandPumped) {
        onCommandPumped(window_->pendingCommand);
    }
    game_->frame();
    window_->present();

    // Taken after the frame, so a command the game posted during it is carried out in this
    // iteration. After Quit the rest of the iteration still runs; the loop stops at its next
    // running() test.
    lastCommand_ = window_->takeCommand();
    dispatch(lastCommand_);
    if (lastCommand_ != 0) {
        showTicks();
    }

    checkBestScore();
    // The question comes before the form: a yes sets registerRequested, so the form opens right
    // after it instead of one frame later.
    if (showRegisterQuery) {
        askRegisterQuestion();
    }
    if (registerRequested) {
        openRegisterForm();
    }
    if (showInfoDialog) {
        openInfoDialog();
    }
    // Keys count only while the game window has the focus; F1 too.
    if (adapters_.keys.gameWindowInForeground() && adapters_.keys.keyDown(Key::F1)) {
        game_->newGame();
    }
}

void Program::checkBestScore()
{
    const Scene* scene = game_->currentScene();
    // The comparison is strict, and the best score is raised at once, so one result asks only one
    // time: with a best of 120, a score of 150 sets it to 150, and in the next iteration 150 > 150
    // is false. As the best starts at 0, a score of 0 never asks.
    if (game_->betweenGames && scene && !scene->busy && game_->score() > bestScore_.get()) {
        bestScore_.set(game_->score());
        bestScorePlayTime = soundAndPlayTime_.gamePlayTime;
        showRegisterQuery = true;
    }
}

void Program::askRegisterQuestion()
{
    const Localizer& texts = application_.localizer;
    const auto answer = adapters_.dialogs.askQuestion(
        texts.lookup("[regquery_head]"), texts.lookup("[regquery_body]"), texts.lookup("[yes]"), texts.lookup("[no]"));
    if (answer.yes) {
        registerRequested = true;
    }
    // Cleared whatever the answer. After a no the best score stays raised, so the question returns
    // only with a higher score.
    showRegisterQuery = false;
    game_->resync();
}

void Program::openRegisterForm()
{
    // With a best score of 0 the request is dropped without a dialog, and then no resync is needed
    // either.
    if (bestScore_.get() > 0) {
        machine_.ensureMachineId(adapters_.settings);
        RegisterDialog dialog(RegisterContext{.report = report_,
            .bestScore = bestScore_,
            .bestScorePlayTime = bestScorePlayTime,
            .storedPlayTime = storedPlayTime,
            .runPlayTime = soundAndPlayTime_.runPlayTime,
            .settings = settings_,
            .texts = application_.localizer,
            .links = links_,
            .dialogs = adapters_.dialogs,
            .submitter = *reporter_,
            .scoreDisplay = ScoreDisplay,
            .machineId = machine_.machineIdText()});
        adapters_.dialogs.runRegisterForm(dialog);
        game_->resync();
    }
    registerRequested = false;
}

void Program::openInfoDialog()
{
    adapters_.dialogs.showInformation(infoHeadText, infoBodyText, application_.localizer.lookup("[ok]"));
    infoHeadText.clear();
    infoBodyText.clear();
    showInfoDialog = false;
    game_->resync();
}

// Only stores the texts, in the language of this moment; iterate opens the dialog later. A second
// call before that replaces the first one's texts.
void Program::showInfo(const char* headKey, const char* bodyKey)
{
    infoHeadText = application_.localizer.lookup(headKey);
    infoBodyText = application_.localizer.lookup(bodyKey);
    showInfoDialog = true;
}

void Program::dispatch(std::uint16_t command)
{
    switch (command) {
    case CommandId::NewGame: game_->newGame(); break;
    case CommandId::Start:
        // A Start that arrives at another time is dropped, not kept for the next title.
        if (game_->titleShowing) {
            game_->startRequested = true;
        }
        break;
    case CommandId::Quit: window_->requestQuit(); break;
    case CommandId::GameRules: showInfo("[txt_info_gamerules_head]", "[txt_info_gamerules_body]"); break;
    case CommandId::AboutVembo: showInfo("[txt_info_vembo_head]", "[txt_info_vembo_body]"); break;
    case CommandId::CompetitionRules: showInfo("[txt_info_comporules_head]", "[txt_info_comporules_body]"); break;
    case CommandId::CompetitionInfo: links_.open(links_.redirectAddress("competition")); break;
    case CommandId::HighScores: links_.open(links_.redirectAddress("highscore")); break;
    case CommandId::VemboSite: links_.open(links_.redirectAddress("vembo")); break;
    case CommandId::ClientSite: links_.open(links_.redirectAddress("client")); break;
    case CommandId::Register:
        if (game_->betweenGames) {
            registerRequested = true;
        }
        break;
    case CommandId::SendGame: {
        // The id is ensured before machineIdText() is read for the form. This dialog opens
        // directly from the switch rather than through a flag, so it does its own resync.
        machine_.ensureMachineId(adapters_.settings);
        SendGameDialog dialog(
            application_.localizer, links_, adapters_.dialogs, report_.loginName, machine_.machineIdText());
        adapters_.dialogs.runSendGameForm(dialog);
        game_->resync();
        break;
    }
    case CommandId::MusicOn: soundAndPlayTime_.musicOn = true; break;
    case CommandId::MusicOff: soundAndPlayTime_.musicOn = false; break;
    case CommandId::EffectsOn: soundAndPlayTime_.soundEffectsOn = true; break;
    case CommandId::EffectsOff: soundAndPlayTime_.soundEffectsOn = false; break;
    case CommandId::English:
        // A choice made in the menu is stored even in a run with languageOverride, and a later run
        // without one begins with it.
        settings_.setNumber(settings::Language.name, Language::English);
        loadLanguage(Language::English);
        break;
    case CommandId::German:
        settings_.setNumber(settings::Language.name, Language::German);
        loadLanguage(Language::German);
        break;
    default:
        if (command >= MenuBar::scaleCommand(1) && command <= MenuBar::scaleCommand(MenuBar::LargestScale)) {
            // Relies on scaleCommand giving consecutive numbers: the command for scale 3 lies 3
            // above scaleCommand(0), which gives 3 back.
            const std::int32_t scale = command - MenuBar::scaleCommand(0);
            settings_.setNumber(settings::Scale.name, static_cast<std::uint32_t>(scale));
            adapters_.window.setScale(scale);
        }
        break;
    }
}

// dispatch does not touch the ticks itself; iterate calls this after a command other than 0.
void Program::showTicks()
{
    WindowHost& host = adapters_.window;
    host.setMenuItemChecked(CommandId::MusicOn, soundAndPlayTime_.musicOn);
    host.setMenuItemChecked(CommandId::MusicOff, !soundAndPlayTime_.musicOn);
    host.setMenuItemChecked(CommandId::EffectsOn, soundAndPlayTime_.soundEffectsOn);
    host.setMenuItemChecked(CommandId::EffectsOff, !soundAndPlayTime_.soundEffectsOn);
    host.setMenuItemChecked(CommandId::English, language_ == static_cast<std::uint32_t>(Language::English));
    host.setMenuItemChecked(CommandId::German, language_ == static_cast<std::uint32_t>(Language::German));
    for (std::int32_t scale = 1; scale <= MenuBar::LargestScale; ++scale) {
        // Asks the host for its scale instead of remembering the one requested, so the tick shows
        // what the host reports.
        host.setMenuItemChecked(MenuBar::scaleCommand(scale), host.scale() == scale);
    }
}

void Program::shutDown()
{
    if (!started_) {
        return;
    }
    started_ = false;
    // Adds this run to the total read at start-up: 600 stored and 45 played gives 645.
    settings_.setNumber(settings::PlayTime.name, storedPlayTime + soundAndPlayTime_.runPlayTime);
    adapters_.window.close();
    // The localizer's pointers lead into window_, so they are cleared before it is destroyed.
    application_.localizer.setButtonBar(nullptr);
    application_.localizer.setWindow(nullptr);
    window_.reset();
    game_.reset();
    environment_.reset();
}

} // namespace velsker
