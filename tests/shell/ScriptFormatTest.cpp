/*
 * Holds the script writer and reader to each other: a script that is parsed and written again must
 * come back unchanged, and so must typed text of any bytes carried in an answer. Further tests pin
 * down percent decoding on its own and which files load() accepts. Both parse() and load() give an
 * error that tests as false on success, so ASSERT_FALSE means the script was read.
 */
#include "ports/headless/HeadlessScript.h"
#include "ports/headless/ScriptWords.h"
#include "ports/headless/ScriptWriter.h"
#include "shell/RewrittenScript.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace velsker {
namespace {

// Every directive and every answer, each in its one written form.
constexpr const char* EveryDirective =
    "at 0 stall 250\n"
    "at 1 key left down\n"
    "at 1 key right up\n"
    "at 2 key up down\n"
    "at 2 key down up\n"
    "at 3 key space down\n"
    "at 3 key enter up\n"
    "at 3 key f1 down\n"
    "at 4 command 0\n"
    "at 4 command 65535\n"
    "at 5 focus off\n"
    "at 6 focus on\n"
    "answer info ok wait=60000\n"
    "answer regquery yes wait=0\n"
    "answer regquery no wait=12\n"
    "answer register login=a%20b%25c&d@x.example password=p%23w%09 newuser ok wait=7\n"
    "answer register cancel wait=0\n"
    "answer register login= ok ok cancel wait=0\n"
    "answer sendgame from=me to=you%20x send send cancel wait=1\n"
    "answer sendgame to=%C3%A4 cancel wait=0\n"
    "answer message ok wait=0\n"
    "answer message cancel wait=0\n"
    "answer message yes wait=0\n"
    "answer message no wait=4294967295\n"
    "at 4294967295 stall 4294967295\n";

TEST(ScriptWriter, WritesWhatTheReaderReadsInTheSameForm)
{
    HeadlessScript script;
    ASSERT_FALSE(script.parse(EveryDirective));
    // Actions and answers sit in two lists, and the rewrite merges them by line number. The final
    // stall after the answers shows that an action can follow them again.
    EXPECT_EQ(rewrittenScript(script), EveryDirective);

    const auto& answers = script.answers();
    ASSERT_EQ(answers.size(), 12u);
    EXPECT_EQ(answers[1].reply, DialogAnswer::Reply(QuestionAnswer{QuestionButton::Yes}));
    EXPECT_EQ(answers[2].reply, DialogAnswer::Reply(QuestionAnswer{QuestionButton::No}));
    // Here %20 gives a space, %25 a percent sign, %23 a hash and %09 a tab, while & and @ stand as
    // they are.
    EXPECT_EQ(answers[3].reply,
        DialogAnswer::Reply(
            RegisterAnswer{"a b%c&d@x.example", std::string("p#w\t"), {RegisterButton::NewUser, RegisterButton::Ok}}));
    // A field left out of the line is nullopt, not an empty string.
    EXPECT_EQ(
        answers[4].reply, DialogAnswer::Reply(RegisterAnswer{std::nullopt, std::nullopt, {RegisterButton::Cancel}}));
    EXPECT_EQ(
        answers[7].reply, DialogAnswer::Reply(SendGameAnswer{std::nullopt, "\xc3\xa4", {SendGameButton::Cancel}}));
    EXPECT_EQ(answers[8].reply, DialogAnswer::Reply(MessageBoxAnswer{MessageAnswer::Ok}));
    EXPECT_EQ(answers[9].reply, DialogAnswer::Reply(MessageBoxAnswer{MessageAnswer::Cancel}));
    EXPECT_EQ(answers[10].reply, DialogAnswer::Reply(MessageBoxAnswer{MessageAnswer::Yes}));
    EXPECT_EQ(answers[11].reply, DialogAnswer::Reply(MessageBoxAnswer{MessageAnswer::No}));

    // Written from values made in code, the bot's way.
    ScriptWriter writer;
    writer.key(3, Key::Space, true);
    writer.key(4, Key::Space, false);
    writer.command(9, 40002);
    writer.focus(10, false);
    writer.stall(11, 500);
    writer.comment("two\n\nlines");
    EXPECT_EQ(writer.text(),
        "at 3 key space down\nat 4 key space up\nat 9 command 40002\nat 10 focus off\nat 11 stall 500\n"
        "# two\n#\n# lines\n");
}

TEST(ScriptWriter, EveryTypedTextComesBackExactly)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte += static_cast<char>(b);
    }
    // These texts depend on escaping: the run of all bytes holds spaces and newlines, #start could
    // pass for a comment, %41 would come back as A, and an empty text must still count as given.
    for (const std::string& text : {everyByte, std::string("#start"), std::string("%41"), std::string()}) {
        ScriptWriter writer;
        writer.answer({SendGameAnswer{text, text, {SendGameButton::Send}}, 0, 0});
        HeadlessScript script;
        ASSERT_FALSE(script.parse(writer.text())) << writer.text();
        ASSERT_EQ(script.answers().size(), 1u) << writer.text();
        // An optional without a value equals no string, so the empty text passes only if the field
        // was written and read as present.
        EXPECT_EQ(std::get<SendGameAnswer>(script.answers()[0].reply).from, text);
        EXPECT_EQ(std::get<SendGameAnswer>(script.answers()[0].reply).to, text);
    }
}

TEST(ScriptWords, FieldTextDecodesEveryPercentEscape)
{
    struct Case {
        const char* word;
        std::string text;
    };
    // A percent sign without two hex digits after it stays as it is: in %%41 the first one stays
    // and the rest gives A. Decoding goes over the text once, so %2541 gives %41 and not A.
    const Case cases[] = {{"a%20b", "a b"}, {"p%26w", "p&w"}, {"100%25", "100%"}, {"%4a%4A", "JJ"}, {"%zz", "%zz"},
        {"%2", "%2"}, {"%", "%"}, {"%%41", "%A"}, {"%2541", "%41"}, {"%00", std::string(1, '\0')}};
    for (const Case& c : cases) {
        EXPECT_EQ(decodeFieldText(c.word), c.text) << c.word;
    }
}

class ScriptFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The test name and process id keep test processes that run at the same time out of each
        // other's folder.
        root = std::filesystem::path(::testing::TempDir()) /
            ("velsker-script-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()));
        // A process id can come round again, so leftovers of a run that did not reach TearDown are
        // cleared first.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

TEST_F(ScriptFile, OnlyARegularFileWithinTheLimitIsRead)
{
    const std::string good = (root / "good.txt").string();
    // The temporary stream closes at the end of the statement, so the text is written out before
    // load() opens the file.
    std::ofstream(good) << "at 1 key space down\n";
    HeadlessScript script;
    ASSERT_FALSE(script.load(good));
    EXPECT_EQ(script.actions().size(), 1u);

    const std::string full = (root / "full.txt").string();
    std::ofstream(full) << "at 1 key space down\n#";
    // Growing a file fills it with NULs, and the open # line takes them in. The size is exactly
    // the limit, which is still allowed.
    std::filesystem::resize_file(full, HeadlessScript::MaxFileBytes); // NULs in a comment
    EXPECT_FALSE(script.load(full));

    const std::string large = (root / "large.txt").string();
    std::filesystem::copy_file(full, large);
    std::filesystem::resize_file(large, HeadlessScript::MaxFileBytes + 1);

    const std::string bad = (root / "bad.txt").string();
    std::ofstream(bad) << "at 1 key space down\nat 2 key escape down\n";

    struct Case {
        std::string path;
        ScriptError::Kind kind;
        std::string text;
    };
    const std::string missing = (root / "missing.txt").string();
    // Reading /dev/zero would never reach an end, so its refusal has to come from the kind of file
    // and not from the bytes read.
    const Case cases[] = {
        {root.string(), ScriptError::Kind::NotARegularFile,
            "cannot read the script " + root.string() + ": not a regular file"},
        {"/dev/zero", ScriptError::Kind::NotARegularFile, "cannot read the script /dev/zero: not a regular file"},
        {large, ScriptError::Kind::TooLarge, "cannot read the script " + large + ": larger than 64 MiB"},
        {missing, ScriptError::Kind::CannotRead, "cannot read the script " + missing + ": No such file or directory"},
        {bad, ScriptError::Kind::Syntax,
            bad + ": line 2: unknown key 'escape' (left, right, up, down, space, enter, f1)"},
    };
    for (const Case& c : cases) {
        HeadlessScript refused;
        const auto error = refused.load(c.path);
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->kind, c.kind) << c.path;
        EXPECT_EQ(error->path, c.path);
        EXPECT_EQ(error->text(), c.text);
        // The first line of bad.txt is good, so this shows that a failed load keeps no actions
        // from before the error.
        EXPECT_TRUE(refused.actions().empty());
    }
}

} // namespace
} // namespace velsker
