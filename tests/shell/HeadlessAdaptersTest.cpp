#include "ports/headless/DirectorySettingsStore.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/headless/HeadlessScript.h"
#include "ports/headless/HeadlessWindowHost.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velsker {
namespace {

TEST(HeadlessScript, ReadsEveryDirective)
{
    HeadlessScript script;
    // The text mixes the forms the parser has to accept: blank lines, comments after a directive,
    // a carriage return before the line end and a leading tab. The lines are out of order on
    // purpose, to show the sorting.
    const auto error = script.parse("# a comment\n"
                                    "\n"
                                    "at 7 command 40002   # trailing comment\n"
                                    "at 3 key space down\r\n"
                                    "at 3 key f1 up\n"
                                    "at 3 focus off\n"
                                    "\tat 4 focus on\n"
                                    "at 2 stall 5000\n"
                                    "answer info ok wait=60000\n"
                                    "answer register login=a%20b@x.example password=pw ok cancel\n"
                                    "answer sendgame from=me to= send\n"
                                    "answer message yes\n");
    ASSERT_FALSE(error) << error->text();

    // Sorted by iteration; one iteration's actions keep the script's order.
    const auto& actions = script.actions();
    ASSERT_EQ(actions.size(), 6u);
    EXPECT_EQ(actions[0].type, ScriptActionType::Stall);
    EXPECT_EQ(actions[0].value, 5000u);
    EXPECT_EQ(actions[1].type, ScriptActionType::KeyDown);
    EXPECT_EQ(actions[1].key, Key::Space);
    EXPECT_EQ(actions[2].type, ScriptActionType::KeyUp);
    EXPECT_EQ(actions[2].key, Key::F1);
    EXPECT_EQ(actions[3].type, ScriptActionType::FocusOff);
    EXPECT_EQ(actions[4].type, ScriptActionType::FocusOn);
    EXPECT_EQ(actions[5].type, ScriptActionType::Command);
    EXPECT_EQ(actions[5].value, 40002u);
    EXPECT_EQ(actions[5].line, 3);

    const auto& answers = script.answers();
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].waitMilliseconds, 60000u);
    // Field values are percent-decoded, so "a%20b" becomes "a b", and "to=" is a valid empty
    // value. A dialog that takes several buttons gets them in the order written.
    EXPECT_EQ(answers[0].reply, DialogAnswer::Reply(InfoAnswer{}));
    EXPECT_EQ(answers[1].reply,
        DialogAnswer::Reply(RegisterAnswer{"a b@x.example", "pw", {RegisterButton::Ok, RegisterButton::Cancel}}));
    EXPECT_EQ(answers[2].reply, DialogAnswer::Reply(SendGameAnswer{"me", "", {SendGameButton::Send}}));
    EXPECT_EQ(answers[3].reply, DialogAnswer::Reply(MessageBoxAnswer{MessageAnswer::Yes}));
}

TEST(HeadlessScript, RejectsBadLinesNamingTheLine)
{
    // Besides unknown words, the list covers the limits of the grammar. A command must fit 16
    // bits, so 65536 is refused. A question takes exactly one button, while the register and
    // sendgame dialogs need at least one, after their fields; a field may not be repeated or be
    // foreign to its dialog.
    const char* bad[] = {
        "at x key space down",
        "at 1 key escape down",
        "at 1 key space pressed",
        "at 1 key space",
        "at 1 command 65536",
        "at 1 command -3",
        "at 1 focus maybe",
        "at 1 stall",
        "at 99999999999 stall 1",
        "at 1 jump",
        "press space",
        "answer popup ok",
        "answer info yes",
        "answer regquery",
        "answer regquery yes no",
        "answer message ok wait=soon",
        "answer register login=a password=b",
        "answer register ok login=a",
        "answer register login=a login=b ok",
        "answer sendgame to=x send ok",
        "answer info ok mood=fine",
    };
    for (const char* line : bad) {
        HeadlessScript script;
        const auto error = script.parse(std::string("at 0 command 1\n# fine so far\n") + line + "\n");
        ASSERT_TRUE(error) << line;
        EXPECT_EQ(error->kind, ScriptError::Kind::Syntax) << line;
        EXPECT_EQ(error->line, 3) << line;
        // A search backwards from position 0 can match just at the start, so this tests for a
        // prefix.
        EXPECT_EQ(error->text().rfind("line 3: ", 0), 0u) << line << " -> " << error->text();
        EXPECT_TRUE(script.actions().empty());
    }
}

TEST(HeadlessScript, MessagesQuoteControlBytesEscaped)
{
    struct Case {
        const char* line;
        const char* shown;
    };
    // Each quoted word holds a sequence that would recolour the terminal,
    // set its title, clear it or start a line of its own.
    const Case cases[] = {
        {"at 1 key \x1b[31mRED\x1b]0;title\a down", "unknown key '\\x1B[31mRED\\x1B]0;title\\x07'"},
        {"\x1b[2J", "unknown directive '\\x1B[2J'"},
        {"at 1 key space \xc2\x9b[31m", "not '\\xC2\\x9B[31m'"},
        {"at 1 stall 5\r9", "bad stall '5\\x0D9'"},
        {"answer register log\x7f\x1b=a ok", "no field 'log\\x7F\\x1B'"},
        {"answer message \xff\\", "no button '\\xFF\\\\'"},
    };
    for (const Case& c : cases) {
        HeadlessScript script;
        auto error = script.parse(std::string(c.line) + "\n");
        ASSERT_TRUE(error) << c.shown;
        // The parser sees text and no file name, so the path is filled in afterwards. It goes in
        // front of the message and is escaped like the quoted words.
        error->path = "dir\x1b]0;x\a/s.txt";
        const std::string text = error->text();
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        EXPECT_EQ(text.rfind("dir\\x1B]0;x\\x07/s.txt: line 1: ", 0), 0u) << text;
    }
    const ScriptError unreadable{ScriptError::Kind::CannotRead, "\x1b[8m", 0, "No such file or directory"};
    EXPECT_EQ(unreadable.text(), "cannot read the script \\x1B[8m: No such file or directory");
}

TEST(HeadlessKeySource, PressIsSeenOnceEvenWhenReleasedBeforeTheQuery)
{
    // A press is remembered until the key is next queried, so a tap between two queries is not
    // lost. The first query uses it up, and after that the answer depends on whether the key is
    // still held.
    HeadlessKeySource keys;
    keys.press(Key::Space);
    keys.release(Key::Space);
    EXPECT_TRUE(keys.keyDown(Key::Space));
    EXPECT_FALSE(keys.keyDown(Key::Space));

    keys.press(Key::Up);
    EXPECT_TRUE(keys.keyDown(Key::Up));
    EXPECT_TRUE(keys.keyDown(Key::Up)); // still held
    keys.release(Key::Up);
    EXPECT_FALSE(keys.keyDown(Key::Up));
}

TEST(HeadlessKeySource, PressMadeWithoutFocusIsForgotten)
{
    HeadlessKeySource keys;
    // Without focus a press still marks the key as held but is not remembered for a later query.
    // F1 was released before focus came back and reads as up, while Down is still held and reads
    // as down.
    keys.setFocus(false);
    EXPECT_FALSE(keys.gameWindowInForeground());
    keys.press(Key::F1);
    keys.release(Key::F1);
    keys.press(Key::Down);
    keys.setFocus(true);
    EXPECT_FALSE(keys.keyDown(Key::F1));
    EXPECT_TRUE(keys.keyDown(Key::Down)); // held across the focus change
}

TEST(HeadlessScript, AppliesAnIterationsActionsOnly)
{
    HeadlessScript script;
    ASSERT_FALSE(script.parse("at 1 stall 250\nat 1 command 40001\nat 1 command 40024\nat 2 key left down\n"
                              "at 1 focus off\n"));
    HeadlessClock clock;
    HeadlessKeySource keys;
    HeadlessWindowHost window;
    // No action belongs to iteration 0, so nothing may reach the window.
    script.apply(0, clock, keys, window);
    WindowEvent event;
    EXPECT_FALSE(window.nextEvent(event));
    script.apply(1, clock, keys, window);
    // The stall moves the clock's reading forward by 250 instead of waiting. The key action of
    // iteration 2 has to stay unapplied.
    EXPECT_EQ(clock.now(), HeadlessClock::StartReading + 250);
    EXPECT_FALSE(keys.gameWindowInForeground());
    EXPECT_FALSE(keys.held(Key::Left));
    ASSERT_TRUE(window.nextEvent(event));
    EXPECT_EQ(event.id, 40001);
    ASSERT_TRUE(window.nextEvent(event));
    EXPECT_EQ(event.id, 40024);
    // Losing focus reaches two places: the key source reports it, and the window receives an
    // event, queued behind the commands that stand before it in the script.
    ASSERT_TRUE(window.nextEvent(event));
    EXPECT_EQ(event.kind, WindowEventKind::Deactivate);
}

TEST(HeadlessDialogHost, AnswersInOrderPerKindAndDismissesWhenNoneIsLeft)
{
    HeadlessClock clock;
    HeadlessDialogHost dialogs(clock);
    HeadlessScript script;
    // Answers wait in a separate queue per kind of dialog, so the question takes the first line
    // and the message boxes take the other two in turn.
    ASSERT_FALSE(script.parse("answer regquery yes wait=1500\nanswer message ok\nanswer message yes\n"));
    dialogs.setAnswers(script.answers());
    const MessageCaptions captions{"OK", "Cancel", "Yes", "No"};

    const auto first = dialogs.askQuestion("h", "b", "y", "n");
    EXPECT_TRUE(first.yes);
    EXPECT_EQ(first.openMilliseconds, 1500u);
    EXPECT_FALSE(dialogs.askQuestion("h", "b", "y", "n").yes); // none left: No
    EXPECT_EQ(dialogs.showMessage("t", "c", MessageButtons::OkCancel, captions).answer, MessageAnswer::Ok);
    // "yes" is no button of an OK/Cancel box: it is dismissed.
    EXPECT_EQ(dialogs.showMessage("t", "c", MessageButtons::OkCancel, captions).answer, MessageAnswer::Cancel);
    EXPECT_EQ(dialogs.showMessage("t", "c", MessageButtons::YesNo, captions).answer, MessageAnswer::No);
    EXPECT_EQ(dialogs.showMessage("t", "c", MessageButtons::Ok, captions).answer, MessageAnswer::Ok);
    // Two questions and four message boxes were opened, with or without an answer. The clock moved
    // by the single wait of 1500.
    EXPECT_EQ(dialogs.takeOpened().size(), 6u);
    EXPECT_EQ(clock.now(), HeadlessClock::StartReading + 1500);
}

// Gives a test its own scratch directory, named after the test and the process id so that parallel
// runs do not share files. The store is a subdirectory, which makes a file written one level too
// high show up inside root, where a test can see it and the cleanup removes it.
class SettingsDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::path(::testing::TempDir()) /
            ("velsker-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // A directory left by an earlier process with the same id would otherwise supply old
        // values.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "store");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

TEST_F(SettingsDirectory, ValuesSurviveANewStoreAndKeepTheirTypes)
{
    const std::string_view key = settings::GameKeyPath;
    {
        DirectorySettingsStore store(root / "store");
        SettingsKey settings(store);
        ASSERT_TRUE(settings.open(key));
        EXPECT_EQ(settings.getNumber("language"), 0u); // first run
        EXPECT_FALSE(settings.getText("lastLogin"));
        EXPECT_TRUE(settings.setNumber("time", 4294967295u));
        EXPECT_TRUE(settings.setText("lastLogin", "a b%#\x01@x.example"));
        EXPECT_TRUE(settings.setText("time", "12")); // replaces, keeps one entry
        EXPECT_TRUE(store.write(key, "ID", {SettingType::Binary, {0x00, 0xff, 0x10}}));
    }
    DirectorySettingsStore store(root / "store");
    SettingsKey settings(store);
    ASSERT_TRUE(settings.open(key));
    EXPECT_EQ(settings.getText("lastLogin"), "a b%#\x01@x.example");
    // A text read as a number gives its first bytes, terminator included.
    EXPECT_EQ(settings.getNumber("time"), 0x3231u);
    EXPECT_EQ(store.read(key, "ID"), (SettingValue{SettingType::Binary, {0x00, 0xff, 0x10}}));
    ASSERT_TRUE(settings.setText("language", "1234")); // five bytes: too long for a number
    EXPECT_EQ(settings.getNumber("language"), 0u);
}

TEST_F(SettingsDirectory, LongTextsReadAsNone)
{
    DirectorySettingsStore store(root / "store");
    SettingsKey settings(store);
    ASSERT_TRUE(settings.open("k"));
    // The limit counts the terminator: 1023 characters take 1024 bytes and still read, and one
    // more character makes the text read as none.
    settings.setText("fits", std::string(1023, 'a'));
    settings.setText("long", std::string(1024, 'a'));
    EXPECT_EQ(settings.getText("fits")->size(), 1023u);
    EXPECT_FALSE(settings.getText("long"));
}

TEST_F(SettingsDirectory, KeyPathsCannotLeaveTheDirectory)
{
    DirectorySettingsStore store(root / "store");
    // Such paths are accepted as key names rather than refused, but the file for them must lie
    // directly in the store directory, whether the separators are slashes or backslashes.
    for (const char* path : {"../escaped", "..\\..\\escaped", "/tmp/escaped", "a/../../escaped", ".."}) {
        ASSERT_TRUE(store.openKey(path)) << path;
        ASSERT_TRUE(store.write(path, "v", {SettingType::Number, {1, 0, 0, 0}})) << path;
        EXPECT_EQ(store.fileFor(path).parent_path(), root / "store") << path;
    }
    EXPECT_FALSE(std::filesystem::exists(root / "escaped"));
    // A default directory_iterator is the end of the range, so the distance is the number of
    // entries in root.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root), {}), 1); // only store/
    // Key paths that are empty or 300 characters long are refused when the key is opened.
    EXPECT_FALSE(store.openKey(""));
    EXPECT_FALSE(store.openKey(std::string(300, 'k')));
}

TEST_F(SettingsDirectory, UnopenedOrMissingStoreReadsDefaults)
{
    DirectorySettingsStore missing(root / "nowhere");
    SettingsKey settings(missing);
    // A store whose directory does not exist refuses to open the key. Reads then give 0, and a
    // write reports failure.
    EXPECT_FALSE(settings.open("k"));
    EXPECT_EQ(settings.getNumber("time"), 0u);
    EXPECT_FALSE(settings.setNumber("time", 5));

    // Lines that make no sense are skipped, the rest still read.
    DirectorySettingsStore store(root / "store");
    ASSERT_TRUE(store.openKey("k"));
    {
        // The stream is a temporary, so it is flushed and closed at the end of the statement,
        // before the key is read. The valid time line stands between bad ones: a line with no
        // known form and a number too large for 32 bits come before it, and a broken percent
        // escape comes after.
        std::ofstream(store.fileFor("k"), std::ios::app) << "garbage\nlanguage number 99999999999\ntime number 7\n"
                                                            "name text %zz\n";
    }
    SettingsKey key(store);
    ASSERT_TRUE(key.open("k"));
    EXPECT_EQ(key.getNumber("time"), 7u);
    EXPECT_EQ(key.getNumber("language"), 0u);
}

} // namespace
} // namespace velsker
