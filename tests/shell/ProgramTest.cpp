/*
 * Drives a whole Program frame by frame on headless adapters and checks what comes out: dialogs
 * opened, pages sent to the browser, settings stored, menu ticks and the picture shown. A test
 * builds a ShellRun with a script of dialog answers, calls startUp, then alternates between input
 * (commands, keys, a score put into ScoreDisplay) and iterations, since input takes effect when a
 * frame runs. The fixture's directory holds the settings, so a second ShellRun on it plays the
 * next launch of the program. Lists read with takeOpened are emptied by the read, so a check
 * covers what happened since the previous one.
 */
#include "shell/Program.h"

#include "game/GameGlobals.h"
#include "graphics/NumberDisplay.h"
#include "online/PlainUrlCodec.h"
#include "platform/CalendarClock.h"
#include "platform/HttpClient.h"
#include "platform/NullHttpClient.h"
#include "platform/NullMusicControl.h"
#include "platform/NullSoundOutput.h"
#include "platform/SoundOutput.h"
#include "ports/curl/CurlUrlCodec.h"
#include "ports/headless/DirectorySettingsStore.h"
#include "ports/headless/HeadlessBrowser.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/headless/HeadlessScript.h"
#include "ports/headless/HeadlessWindowHost.h"
#include "ports/posix/PosixSystemInfo.h"
#include "settings/SettingsTable.h"
#include "shell/CommandId.h"
#include "support/FakeHttpClient.h"
#include "support/HeadlessAdapters.h"
#include "support/RecordingSound.h"
#include "support/SteppingCalendar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace velsker {
namespace {

// One run of the program on headless adapters; the settings directory
// outlives the run so that a second run can read what the first wrote.
struct ShellRun : test::HeadlessAdapters {
    // A null soundOutput or http falls back to the sound and noNetwork of the base class. Objects
    // passed in stay the caller's and must outlive the run, so the tests declare them before it.
    // The program is built here but not started: a test calls startUp itself and can set up the
    // window first.
    explicit ShellRun(const std::filesystem::path& settingsDirectory, const std::string& answers = {},
        SoundOutput* soundOutput = nullptr, HttpClient* http = nullptr)
        : HeadlessAdapters(settingsDirectory)
    {
        HeadlessScript script;
        // A true error means the script did not parse. EXPECT reports it with its text and lets
        // the run go on; empty answers give a script without answers.
        const auto error = script.parse(answers);
        EXPECT_FALSE(error) << error->text();
        dialogs.setAnswers(script.answers());
        // Built in the body because the adapters, the scripted answers and curlUrls must exist
        // before the program is given them.
        program = std::make_unique<Program>(
            adapters(clock, keys, dialogs, soundOutput ? *soundOutput : sound, http ? *http : noNetwork, curlUrls));
    }

    // Stops early once the program no longer runs, so asking for more frames after Quit does
    // nothing.
    void frames(int n)
    {
        for (int i = 0; i < n && program->running(); ++i) {
            program->iterate();
        }
    }
    void command(std::uint16_t id)
    {
        // The queued command waits for the next iteration, so one frame runs at once and callers
        // can check its effect as soon as this returns.
        window.queueCommand(id);
        frames(1);
    }
    BarGame& game() { return *program->game(); }
    const Localizer& texts() { return program->application().localizer; }
    // Taps space once the title takes keys, and runs into the play scene.
    bool startGame()
    {
        // Space counts only once the title is the current scene and no longer busy. After 20
        // frames the wait gives up, and a title that never got ready shows as a false result from
        // until below.
        for (int i = 0; i < 20 && !(game().currentScene() == &game().titleScene && !game().titleScene.busy); ++i) {
            frames(1);
        }
        // Press and release both come before the next frame, so the game has to notice a tap that
        // began and ended between two frames.
        keys.press(Key::Space);
        keys.release(Key::Space);
        return until("play");
    }
    // Runs until the scene is current, at most limit frames.
    bool until(const char* scene, int limit = 200)
    {
        for (int i = 0; i < limit; ++i) {
            // The scene name is null before the first frame, and a std::string must not be built
            // from null. The check comes before the frame, so a scene that is already current
            // costs no frame.
            if (game().sceneName() && std::string(game().sceneName()) == scene) {
                return true;
            }
            frames(1);
        }
        return false;
    }

    // Declared before program so that it is destroyed after it: members go in reverse order, and
    // the program is given this codec.
    CurlUrlCodec curlUrls{urls};
    std::unique_ptr<Program> program;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test's name and a random number keep test processes that run at the same time out of
        // each other's settings. Any leftover of the same name is removed before the directory is
        // made.
        directory = std::filesystem::path(::testing::TempDir()) /
            ("velsker-program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(std::random_device{}()));
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    // Runs after the test body has ended, so the ShellRun objects local to it are already gone
    // when their directory is deleted.
    void TearDown() override { std::filesystem::remove_all(directory); }

    std::filesystem::path directory;
};

TEST_F(ProgramTest, StartUpFillsTheReportAndReadsTheSettings)
{
    {
        // The first run lives in its own block: it is shut down and destroyed before the second
        // opens the same directory, so the login name can reach the report only through the stored
        // settings.
        ShellRun first(directory);
        first.program->startUp();
        EXPECT_EQ(first.texts().lookup("[cancel]"), "Abbruch"); // missing value: German
        EXPECT_TRUE(first.program->settings().setText("lastLogin", "me@x.example"));
        first.program->shutDown();
    }
    ShellRun run(directory);
    run.program->startUp();
    const ScoreReport& report = run.program->report();
    EXPECT_EQ(report.loginName, "me@x.example");
    EXPECT_EQ(report.gameId, 73);
    EXPECT_EQ(report.newVersionId, 1);
    EXPECT_EQ(report.bestScoreCheck, ProtectedCounter::checkFor(0));
    EXPECT_TRUE(run.window.created());
    // The static back buffer must belong to the program now running, not to the one destroyed with
    // the block above.
    EXPECT_EQ(&Image::backBuffer(), &run.program->application().backBuffer);
    EXPECT_EQ(Image::backBuffer().width(), 420);
    // startUp alone runs no frame, so no scene is current yet.
    EXPECT_STREQ(run.game().sceneName(), nullptr);
}

TEST_F(ProgramTest, LanguageIsStoredAtOnceAndPlayTimeAtShutdown)
{
    // Kept outside the block because the program that counted it is destroyed there, while both
    // later runs are compared with it.
    std::uint32_t firstRunPlay = 0;
    {
        ShellRun run(directory);
        run.program->startUp();
        run.command(CommandId::English);
        EXPECT_EQ(run.texts().lookup("[cancel]"), "Cancel");
        EXPECT_EQ(run.program->settings().getNumber("language"), 1u);
        ASSERT_TRUE(run.startGame());
        // Nobody serves: the guests use up the warnings and the game ends.
        // Play time is counted when the play scene is left for it.
        ASSERT_TRUE(run.until("gameover", 5000));
        run.frames(2);
        firstRunPlay = run.program->soundAndPlayTime().runPlayTime;
        EXPECT_GT(firstRunPlay, 0u);
        run.program->shutDown();
    }
    // This run stays on the title and quits, which must neither add to the stored sum nor reset
    // it. It is still alive when the third run opens the directory, so the sum has to be in the
    // store once shutDown returns.
    ShellRun run(directory);
    run.program->startUp();
    EXPECT_EQ(run.texts().lookup("[cancel]"), "Cancel");
    EXPECT_EQ(run.program->storedPlayTime, firstRunPlay);
    run.command(CommandId::Quit);
    EXPECT_FALSE(run.program->running());
    run.program->shutDown();
    // Time on the title is not play time: the sum is unchanged.
    ShellRun third(directory);
    third.program->startUp();
    EXPECT_EQ(third.program->storedPlayTime, firstRunPlay);
}

// The stored language chooses the table at start-up: none stored reads as
// German, an unknown number loads nothing and every text falls back.
TEST_F(ProgramTest, TheLanguageSettingChoosesTheTable)
{
    struct Case {
        std::optional<std::uint32_t> stored;
        const char* cancel;
        const char* rulesHead;
    };
    // Absent and 0 both give German and 1 gives English. 2 is the first number without a table and
    // 0xFFFFFFFF the largest that fits; with these, lookups return the fallback text instead of
    // failing.
    for (const Case c : {Case{std::nullopt, "Abbruch", "Spielanleitung"}, Case{0, "Abbruch", "Spielanleitung"},
             Case{1, "Cancel", "How to play"}, Case{2, "[translation missing]", "[translation missing]"},
             Case{0xFFFFFFFF, "[translation missing]", "[translation missing]"}}) {
        // Each case ends with English stored, so the directory is emptied to keep that 1 from
        // reaching the next case.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        if (c.stored) {
            // The number is written through the settings classes before a program exists, because
            // the language commands used here store just 0 or 1 and could not produce the unknown
            // values.
            DirectorySettingsStore store(directory);
            SettingsKey key(store);
            ASSERT_TRUE(key.open(settings::GameKeyPath));
            ASSERT_TRUE(key.setNumber("language", *c.stored));
        }
        ShellRun run(directory, "answer info ok\n");
        run.program->startUp();
        EXPECT_EQ(run.texts().lookup("[cancel]"), c.cancel);
        run.command(CommandId::GameRules);
        EXPECT_EQ(run.dialogs.lastCaption(), c.rulesHead);
        // A language command repairs an unknown value at once.
        run.command(CommandId::German);
        EXPECT_EQ(run.program->settings().getNumber("language"), 0u);
        EXPECT_EQ(run.texts().lookup("[cancel]"), "Abbruch");
        run.command(CommandId::English);
        EXPECT_EQ(run.program->settings().getNumber("language"), 1u);
        EXPECT_EQ(run.texts().lookup("[cancel]"), "Cancel");
        run.program->shutDown();
    }
}

TEST_F(ProgramTest, StartOnlyWhileTheTitleShows)
{
    ShellRun run(directory);
    run.program->startUp();
    run.frames(3);
    ASSERT_TRUE(run.game().titleShowing);
    run.command(CommandId::Start);
    // The one frame run by command may leave the request pending or already have switched to play;
    // either shows that the command was accepted.
    EXPECT_TRUE(run.game().startRequested || std::string(run.game().sceneName()) == "play");
    ASSERT_TRUE(run.until("play"));
    run.frames(2);
    // In play the same command must leave no request behind, or a new game would start by itself
    // at the next title.
    run.command(CommandId::Start);
    EXPECT_FALSE(run.game().startRequested);
    run.command(CommandId::NewGame);
    EXPECT_TRUE(run.game().betweenGames);
    EXPECT_TRUE(run.until("title"));
}

TEST_F(ProgramTest, RegisterOnlyBetweenGamesWithABestScore)
{
    ShellRun run(directory, "answer regquery no\nanswer register login=me@x.example password=pw ok cancel\n");
    run.program->startUp();
    run.frames(3);
    // The script's answers are still unused after this, since no dialog opened to take them.
    run.command(CommandId::Register); // best score 0: dropped
    EXPECT_TRUE(run.dialogs.takeOpened().empty());

    // A score above the best between games asks the question once.
    ScoreDisplay->set(150);
    // One frame carries the shown score into the best score and the report and asks the question.
    // The five frames further down keep 150 on display, which is not above the best of 150, so
    // nothing is asked again.
    run.frames(1);
    EXPECT_EQ(run.program->bestScore().get(), 150);
    EXPECT_EQ(run.program->report().bestScoreValue, 150);
    EXPECT_EQ(run.dialogs.takeOpened(), std::vector<DialogKind>{DialogKind::RegisterQuery});
    run.frames(5);
    EXPECT_TRUE(run.dialogs.takeOpened().empty());

    // During a game the command is ignored.
    ASSERT_TRUE(run.startGame());
    run.command(CommandId::Register);
    EXPECT_TRUE(run.dialogs.takeOpened().empty());

    // Between games it opens the form; without a network the report fails
    // as without the Internet library (-1), and the dialog opens the page
    // about that library.
    run.command(CommandId::NewGame);
    run.frames(2);
    // The scripted presses are ok, which tries the report and fails, then cancel, which closes the
    // form that the failure left open.
    run.command(CommandId::Register);
    EXPECT_EQ(run.dialogs.takeOpened(), std::vector<DialogKind>{DialogKind::Register});
    EXPECT_EQ(run.browser.takeOpened(), std::vector<std::string>{"http://127.0.0.1:8073/dll/"});
    EXPECT_EQ(run.program->report().loginName, "me@x.example");
    EXPECT_EQ(run.program->report().resultCode, -1);
    EXPECT_EQ(run.program->report().score, 0);
    EXPECT_EQ(run.program->bestScore().get(), 150); // nothing was registered
}

TEST_F(ProgramTest, EveryReplyOfTheScoreServerHasItsBranch)
{
    // What comes back: a reply with a status and a body, or the client's
    // error (curl's 7: refused, 28: timed out).
    struct Outcome {
        bool completed;
        std::int32_t status;
        const char* body;
        std::int32_t errorCode;
    };
    struct Case {
        bool up;
        Outcome outcome;
        std::vector<std::string> links; // after the member id is filled in
        std::int32_t bestAfter;
        const char* okCaption; // the button after the press, when the form stays
        bool failureShown; // the message that the report brought no answer
    };
    const std::string site = "http://127.0.0.1:8073";
    const std::string member = site +
        "/user/default.asp?computerid=ID&gameid=73&loginname=a%20b%40x.example"
        "&loginpassword=p%26w&showable=1";
    const Outcome ok{true, 200, "0", 0};
    // Results 0 and 1 count as registered, and leading blanks are skipped. A second line of 80
    // adds the version page, while 1 does not. Result 2 leads to the sign-up page and 3 to the
    // password page. Statuses 429 and 502 come with the body "0" to show that a good body does not
    // rescue a bad status, and 99999999999 does not fit 32 bits.
    const Case cases[] = {
        Case{true, {true, 200, "0\n1", 0}, {member}, 0, "", false},
        Case{true, {true, 200, "  1", 0}, {member}, 0, "", false},
        Case{true, {true, 200, "0\n80", 0}, {site + "/version.asp?gameid=80", member}, 0, "", false},
        Case{true, {true, 200, "2", 0}, {site + "/redirect.asp?gameid=73&button=new_user"}, 150, "[reg_again_btn]",
            false},
        Case{true, {true, 200, "3", 0}, {site + "/getpass.asp?mail=a%20b%40x.example"}, 150, "[reg_again_btn]", false},
        Case{false, ok, {site + "/dll/"}, 150, "[reg_again_btn]", false},
        // No connection, a busy or broken service, no usable number, a
        // result the game does not know: the player is told.
        Case{true, {false, 0, "", 7}, {}, 150, "[reg_again_btn]", true},
        Case{true, {false, 0, "", 28}, {}, 150, "[reg_again_btn]", true},
        Case{true, {false, 0, "", 2}, {}, 150, "[reg_again_btn]", true},
        Case{true, {true, 429, "0", 0}, {}, 150, "[reg_again_btn]", true},
        Case{true, {true, 503, "", 0}, {}, 150, "[reg_again_btn]", true},
        Case{true, {true, 502, "0", 0}, {}, 150, "[reg_again_btn]", true},
        Case{true, {true, 200, "", 0}, {}, 150, "[reg_again_btn]", true},
        Case{true, {true, 200, "<html>busy</html>", 0}, {}, 150, "[reg_again_btn]", true},
        Case{true, {true, 200, "99999999999", 0}, {}, 150, "[reg_again_btn]", true},
        Case{true, {true, 200, "7", 0}, {}, 150, "[reg_again_btn]", true},
        Case{true, {true, 200, "-2", 0}, {}, 150, "[reg_again_btn]", true},
        // An unknown result still names a newer version.
        Case{true, {true, 200, "5\n80", 0}, {site + "/version.asp?gameid=80"}, 150, "[reg_again_btn]", true},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.outcome.status) + " " + c.outcome.body + " " +
            std::to_string(c.outcome.errorCode) + (c.up ? "" : " down");
        // Adds the case's status, body and error to any failure message inside the loop.
        SCOPED_TRACE(what);
        // A score server that answers every report the same way.
        test::FakeHttpClient server;
        server.isAvailable = c.up;
        server.reply = HttpReply{c.outcome.completed, c.outcome.status, c.outcome.body, c.outcome.errorCode, {}};
        // The pointer difference is the index of the case, which works because c is a reference
        // into the array; a copy would break it. A folder per case keeps a login stored by one
        // case from showing up in the next.
        const auto folder = directory / std::to_string(&c - &cases[0]);
        std::filesystem::create_directories(folder);
        ShellRun run(folder,
            "answer regquery yes\nanswer register login=a%20b@x.example password=p&w ok\n"
            "answer message ok\n",
            nullptr, &server);
        run.program->startUp();
        run.frames(3);
        ScoreDisplay->set(150);
        run.frames(1);
        std::vector<std::string> expected;
        // The identifier is known only after startUp, so the table cannot contain it.
        // "computerid=" is 11 characters long, so the two characters at id + 11 are the
        // placeholder. The link is copied because the table is const.
        for (std::string link : c.links) {
            if (const auto id = link.find("computerid=ID"); id != std::string::npos) {
                link.replace(id + 11, 2, run.program->machine().machineIdText());
            }
            expected.push_back(link);
        }
        EXPECT_EQ(run.browser.takeOpened(), expected);
        EXPECT_EQ(run.program->bestScore().get(), c.bestAfter);
        // Exactly one request per press, so a failure is not retried; an unavailable client is not
        // asked to send at all.
        EXPECT_EQ(server.requests.size(), c.up ? 1u : 0u);
        // A successful report resets the best score to 0, while any other outcome leaves it at 150
        // so that the player can try again. The table therefore needs no separate flag for
        // success.
        const bool registered = c.bestAfter == 0;
        EXPECT_EQ(run.program->settings().getText("lastLogin").value_or(""), registered ? "a b@x.example" : "");
        // The password lives in memory only.
        EXPECT_EQ(run.program->settings().getText("password"), std::nullopt);
        // The expected dialogs in order. Success and failure both end in a message, but results 2
        // and 3 and the missing library open a page instead and show none.
        std::vector<DialogKind> opened{DialogKind::RegisterQuery, DialogKind::Register};
        if (registered || c.failureShown) {
            opened.push_back(DialogKind::Message);
            EXPECT_EQ(run.dialogs.lastCaption(), run.texts().lookup(registered ? "[regok_head]" : "[regfail_head]"));
            EXPECT_EQ(run.dialogs.lastText(), run.texts().lookup(registered ? "[regok_body]" : "[regfail_body]"));
        }
        EXPECT_EQ(run.dialogs.takeOpened(), opened);
        // After a registration the form is closed, so its button has no caption worth checking and
        // the table holds an empty one.
        if (!registered) {
            EXPECT_EQ(run.dialogs.lastRegisterForm().okCaption, run.texts().lookup(c.okCaption));
        }
    }
}

// New User opens the sign-up page through the redirect and leaves the form
// open: the presses after it still reach the form.
TEST_F(ProgramTest, NewUserOpensTheSignUpPageAndKeepsTheFormOpen)
{
    // Three presses on one form: newuser opens the first page below, ok fails without a network
    // and opens the second, cancel closes the form. Had newuser closed it, the second page would
    // be missing.
    ShellRun run(directory, "answer regquery yes\nanswer register login=me@x.example password=pw newuser ok cancel\n");
    run.program->startUp();
    run.frames(3);
    ScoreDisplay->set(60);
    run.frames(1);
    EXPECT_EQ(run.dialogs.takeOpened(), (std::vector<DialogKind>{DialogKind::RegisterQuery, DialogKind::Register}));
    EXPECT_EQ(run.browser.takeOpened(),
        (std::vector<std::string>{
            "http://127.0.0.1:8073/redirect.asp?gameid=73&button=new_user", "http://127.0.0.1:8073/dll/"}));
    EXPECT_EQ(run.dialogs.lastRegisterForm().okCaption, run.texts().lookup("[reg_again_btn]"));
    EXPECT_EQ(run.program->bestScore().get(), 60);
}

TEST_F(ProgramTest, AnEmptyFieldSendsNothing)
{
    test::FakeHttpClient server;
    // The answer types a login but no password and presses ok twice. The button keeps its first
    // caption, unlike after a failed report, because no report was tried.
    ShellRun run(directory, "answer regquery yes\nanswer register login=me@x.example ok ok cancel\n", nullptr, &server);
    run.program->startUp();
    run.frames(3);
    ScoreDisplay->set(40);
    run.frames(1);
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(run.program->bestScore().get(), 40);
    EXPECT_EQ(run.dialogs.lastRegisterForm().okCaption, run.texts().lookup("[ok]"));
    EXPECT_TRUE(run.browser.takeOpened().empty());
}

TEST_F(ProgramTest, YesToTheQuestionOpensTheFormInTheSameIteration)
{
    // The script answers the question once and the form not at all. The question for the higher
    // score therefore finds no yes left and opens no form.
    ShellRun run(directory, "answer regquery yes\n");
    run.program->startUp();
    run.frames(3);
    ScoreDisplay->set(20);
    run.frames(1);
    EXPECT_EQ(run.dialogs.takeOpened(), (std::vector<DialogKind>{DialogKind::RegisterQuery, DialogKind::Register}));
    EXPECT_FALSE(run.program->registerRequested);
    ScoreDisplay->set(30); // a higher score asks again
    run.frames(1);
    EXPECT_EQ(run.dialogs.takeOpened(), std::vector<DialogKind>{DialogKind::RegisterQuery});
}

TEST_F(ProgramTest, InformationDialogShowsTheLookedUpTextsAndResyncs)
{
    // The dialog stays open for 60000 ms of the headless clock, which is the gap the frame timing
    // must not try to make up.
    ShellRun run(directory, "answer info ok wait=60000\n");
    run.program->startUp();
    run.frames(10);
    run.command(CommandId::GameRules);
    EXPECT_EQ(run.dialogs.lastCaption(), "Spielanleitung");
    EXPECT_EQ(run.dialogs.lastText(), run.texts().lookup("[txt_info_gamerules_body]"));
    EXPECT_TRUE(run.dialogs.lastText().starts_with("Sie sind der Barkeeper"));
    EXPECT_TRUE(run.program->infoHeadText.empty());
    const std::uint32_t after = run.clock.now();
    const std::uint32_t frameCount = run.game().frameCount;
    run.frames(1);
    EXPECT_FALSE(run.game().drewLastFrame()); // the first frame after a resync
    run.frames(1);
    EXPECT_TRUE(run.game().drewLastFrame());
    // No minute of catch-up: two frames cost at most two periods.
    EXPECT_LE(run.clock.now() - after, 80u);
    EXPECT_EQ(run.game().frameCount, frameCount + 2);
}

TEST_F(ProgramTest, CommandsOpenTheirPages)
{
    ShellRun run(directory, "answer sendgame from=me@x.example to=you%20x send\nanswer message no\n");
    run.program->startUp();
    // A login name in the report must not find its way into these links; the expected addresses
    // have no place for it.
    run.program->report().loginName = "ignored@x.example";
    struct Case {
        std::uint16_t command;
        const char* button;
    };
    for (const Case c : {Case{CommandId::CompetitionInfo, "competition"}, Case{CommandId::HighScores, "highscore"},
             Case{CommandId::VemboSite, "vembo"}, Case{CommandId::ClientSite, "client"}}) {
        run.command(c.command);
        EXPECT_EQ(run.browser.takeOpened(),
            std::vector<std::string>{std::string("http://127.0.0.1:8073/redirect.asp?gameid=73&button=") + c.button});
    }
    run.command(CommandId::SendGame);
    EXPECT_EQ(run.dialogs.takeOpened(), (std::vector<DialogKind>{DialogKind::SendGame, DialogKind::Message}));
    // The sender and receiver come from the dialog: "you%20x" in the script is read as "you x" and
    // encoded again for the link.
    EXPECT_EQ(run.browser.takeOpened(),
        std::vector<std::string>{"http://127.0.0.1:8073/sendgamefromgame.asp?computerid=" +
            run.program->machine().machineIdText() + "&gameid=73&from=me%40x.example&to=you%20x"});

    // From here on the browser refuses to open pages, and the player must get an error message in
    // place of silence.
    run.browser.setAccepting(false);
    run.command(CommandId::HighScores);
    EXPECT_EQ(run.dialogs.lastText(), "Unable to open web browser window");
    EXPECT_EQ(run.dialogs.lastCaption(), "error");

    // Numbers that belong to no command, the smallest and largest 16-bit values among them, must
    // pass without ending the program.
    for (const std::uint16_t ignored : std::initializer_list<std::uint16_t>{0, 65535, 40003}) {
        run.command(ignored);
    }
    EXPECT_TRUE(run.program->running());
}

TEST_F(ProgramTest, SoundAndMusicFlagsReachTheGame)
{
    ShellRun run(directory);
    run.program->startUp();
    run.frames(2);
    EXPECT_TRUE(run.music.playing());
    run.command(CommandId::MusicOff);
    run.command(CommandId::EffectsOff);
    // command has already run a frame for each change; the check comes one frame later, when both
    // flags must have reached the music and the sound.
    run.frames(1);
    EXPECT_FALSE(run.music.playing());
    EXPECT_TRUE(run.program->application().sound.muted);
    run.command(CommandId::MusicOn);
    run.command(CommandId::EffectsOn);
    run.frames(1);
    EXPECT_TRUE(run.music.playing());
    EXPECT_FALSE(run.program->application().sound.muted);
}

// The menu ticks what is on, from the start; a stored language that is none
// ticks neither language (and the captions keep their keys). The View menu
// offers the scales the screen holds.
TEST_F(ProgramTest, TheMenuTicksMusicSoundLanguageAndScale)
{
    {
        DirectorySettingsStore store(directory);
        SettingsKey key(store);
        ASSERT_TRUE(key.open(settings::GameKeyPath));
        ASSERT_TRUE(key.setNumber("language", 2));
    }
    ShellRun run(directory);
    // Set before startUp, which builds the menu: a largest scale of 3 gives three View items,
    // 40101 to 40103.
    run.window.setLargestScale(3);
    run.program->startUp();
    // The reference is kept through the language change, and the last check reads the new caption
    // through it.
    const std::vector<MenuEntry>& bar = run.window.menuBar();
    ASSERT_EQ(bar.size(), 7u);
    EXPECT_EQ(bar.back().caption, "[mnu_view]"); // no table loaded: the keys
    ASSERT_EQ(bar.back().items.size(), 3u);
    EXPECT_EQ(bar.back().items[2].id, 40103);
    // Asks the window about nine ids and returns those ticked in the order of this list, so the
    // expected vectors must follow the same order.
    auto ticked = [&run] {
        std::vector<std::uint16_t> on;
        for (const std::uint16_t id :
            std::initializer_list<std::uint16_t>{CommandId::MusicOn, CommandId::MusicOff, CommandId::EffectsOn,
                CommandId::EffectsOff, CommandId::English, CommandId::German, 40101, 40102, 40103}) {
            if (run.window.menuItemChecked(id)) {
                on.push_back(id);
            }
        }
        return on;
    };
    // Language 2 has no menu item, so neither language is ticked; the scale starts at 1.
    EXPECT_EQ(ticked(), (std::vector<std::uint16_t>{CommandId::MusicOn, CommandId::EffectsOn, 40101}));
    for (const std::uint16_t id :
        std::initializer_list<std::uint16_t>{CommandId::MusicOff, CommandId::EffectsOff, CommandId::English, 40103}) {
        run.command(id);
    }
    // The new choice must also untick the old one in its group, which is why the whole list is
    // compared.
    EXPECT_EQ(
        ticked(), (std::vector<std::uint16_t>{CommandId::MusicOff, CommandId::EffectsOff, CommandId::English, 40103}));
    EXPECT_EQ(run.window.scale(), 3);
    EXPECT_EQ(run.program->settings().getNumber("scale"), 3u);
    EXPECT_EQ(bar.back().caption, "View");
}

TEST_F(ProgramTest, AFailedSoundDeviceIsReportedOnceAndTheGameGoesOn)
{
    for (const WaveDeviceError error : {WaveDeviceError::NoDriver, WaveDeviceError::None}) {
        // Declared before the run, which keeps using it until it is destroyed.
        test::RecordingSound sound;
        sound.error = error;
        ShellRun run(directory, {}, &sound);
        run.program->startUp();
        const auto opened = run.dialogs.takeOpened();
        if (error == WaveDeviceError::None) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened, (std::vector<DialogKind>{DialogKind::Message}));
        EXPECT_EQ(run.dialogs.lastCaption(), "wave_device err");
        EXPECT_EQ(run.dialogs.lastText(), "No device driver is present.");
        // The game must still start without a device, and playing must not bring up the message
        // again.
        EXPECT_TRUE(run.startGame());
        EXPECT_TRUE(run.dialogs.takeOpened().empty());
    }
}

TEST_F(ProgramTest, F1StartsANewGameOnlyWithTheFocus)
{
    ShellRun run(directory);
    run.program->startUp();
    ASSERT_TRUE(run.startGame());
    run.frames(2);

    // The key is held for three frames without the focus and released before the focus returns, so
    // the later new game can come only from the second tap.
    run.keys.setFocus(false);
    run.keys.press(Key::F1);
    run.frames(3);
    EXPECT_FALSE(run.game().betweenGames);
    run.keys.release(Key::F1);

    run.keys.setFocus(true);
    run.keys.press(Key::F1);
    run.keys.release(Key::F1);
    run.frames(1);
    EXPECT_TRUE(run.game().betweenGames);
    EXPECT_TRUE(run.game().titleShowing);
    EXPECT_TRUE(run.until("title"));
}

// A picture that shows nothing: every pixel colour 0, or every pixel white.
bool blankPicture(const PresentedFrame& frame)
{
    // Without pixels or a colour table there is nothing to show, which counts as blank.
    if (!frame.pixels || !frame.colours) {
        return true;
    }
    const WindowColour white{255, 255, 255};
    bool allZero = true;
    bool allWhite = true;
    for (std::int32_t y = 0; y < frame.height; ++y) {
        // Rows lie pitch bytes apart, which need not equal the width. The cast makes the
        // multiplication run in the pointer's width, so a large picture cannot overflow 32 bits.
        const std::uint8_t* row = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.pitch;
        for (std::int32_t x = 0; x < frame.width; ++x) {
            // Zero is tested on the index, whatever colour it has, but white on the colour looked
            // up, so a mix of indexes that all map to white is still blank. The scan ends at the
            // first pixel that rules out both.
            allZero = allZero && row[x] == 0;
            allWhite = allWhite && (*frame.colours)[row[x]] == white;
            if (!allZero && !allWhite) {
                return false;
            }
        }
    }
    return true;
}

// Every picture shown from the first present on, through the switches to
// the title, to play, to game over and back to the title, and the picture
// behind the register question, shows something: memory set up for a new palette keeps the
// frame drawn for it. The game over comes late in some runs, the frame
// before, at or after the switch stalled for 100 ms.
TEST_F(ProgramTest, NoPresentedPictureIsBlank)
{
    constexpr int NoStall = 1000;
    // Found by the first run and kept for the others, because a stall one frame before the switch
    // needs the switch frame in advance. With game over at frame 700 and an offset of -1, the
    // clock jumps before frame 699. This relies on the runs reaching the switch alike.
    std::optional<int> gameOverAt;
    for (const int stallFromSwitch : {NoStall, -1, 0, 1}) {
        ShellRun run(directory);
        run.program->startUp();
        std::vector<int> blank;
        int questionAt = -1;
        bool titleAgain = false;
        for (int i = 0; i < 2000 && !titleAgain; ++i) {
            // Start a game, serve the one guest of level 1 and let the game
            // run out: the game ends with a best score.
            if (i == 5 || i == 10) {
                run.keys.press(Key::Space);
                run.keys.release(Key::Space);
            }
            if (gameOverAt && i == *gameOverAt + stallFromSwitch) {
                run.clock.advance(100);
            }
            run.frames(1);
            if (!gameOverAt && run.game().sceneName() && std::string(run.game().sceneName()) == "gameover") {
                gameOverAt = i;
            }
            if (blankPicture(run.window.lastFrame())) {
                blank.push_back(i);
            }
            // Read in each frame, so the list holds just what opened in this one and i is the
            // frame of the question.
            if (run.dialogs.takeOpened() == std::vector<DialogKind>{DialogKind::RegisterQuery}) {
                questionAt = i;
            }
            titleAgain = questionAt >= 0 && std::string(run.game().sceneName()) == "title";
        }
        // Must stay ahead of the comparison below, which dereferences gameOverAt.
        ASSERT_TRUE(gameOverAt);
        EXPECT_TRUE(titleAgain) << "stall at " << stallFromSwitch;
        EXPECT_GT(questionAt, *gameOverAt) << "stall at " << stallFromSwitch;
        EXPECT_EQ(blank, std::vector<int>{}) << "stall at " << stallFromSwitch;
    }
}

TEST_F(ProgramTest, StartUpWaitsUntilEnterIsReleased)
{
    // Enter reads down for three polls, then up.
    class HeldEnter : public HeadlessKeySource {
    public:
        // The count before the increment is compared: polls 0, 1 and 2 read as down, the fourth as
        // up. A final count of 4 shows that startUp kept asking while Enter was down and stopped
        // at the first release.
        bool keyDown(Key key) override { return key == Key::Enter ? polls++ < 3 : HeadlessKeySource::keyDown(key); }
        int polls = 0;
    };
    ShellRun run(directory);
    HeldEnter keys;
    // A second program built on the run's adapters but with the keys above; the run's own program
    // is never started here.
    Program program(run.adapters(run.clock, keys, run.dialogs, run.sound, run.noNetwork, run.curlUrls));
    program.startUp();
    EXPECT_EQ(keys.polls, 4);
    program.shutDown();
}

} // namespace
} // namespace velsker
