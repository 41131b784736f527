/*
 * Checks how an argument list becomes either a CommandLine or a CommandLineError, the two
 * alternatives of the variant that parse returns. Accepted lists go through a helper that unwraps
 * the result, and the tests then look at the options and the action. Refused lists are compared
 * with the whole error value and, where a case gives one, with the message shown to the user. The
 * help text is checked for the programs an option belongs to.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace velsker {
namespace {

using Args = std::vector<std::string>;

// Unwraps a result that should have succeeded. On a parse error it records a test failure with the
// error's text and returns a default CommandLine, so the caller's checks still run instead of
// std::get throwing.
CommandLine parsed(const Args& args)
{
    const auto result = CommandLine::parse(args);
    const auto* error = std::get_if<CommandLineError>(&result);
    EXPECT_EQ(error, nullptr) << (error ? error->text() : "");
    return error ? CommandLine{} : std::get<CommandLine>(result);
}

TEST(CommandLineTest, TakesEveryOptionOfEachProgram)
{
    // Values come both as the next argument and after '='. A screenshot value splits at its first
    // colon, so "20:b:c.png" gives frame 20 and path "b:c.png".
    const CommandLine headless = parsed({"--headless", "--script", "s.txt", "--frames=40", "--state-log", "s.jsonl",
        "--screenshot", "10:a.png", "--screenshot=20:b:c.png", "--settings", "dir", "--bot", "--record", "r.script",
        "--lang", "en", "--score-server", "127.0.0.1:8080"});
    const RunOptions& h = headless.options;
    EXPECT_TRUE(h.headless);
    EXPECT_EQ(h.scriptPath, "s.txt");
    EXPECT_EQ(h.frames, 40u);
    EXPECT_EQ(h.stateLogPath, "s.jsonl");
    ASSERT_EQ(h.screenshots.size(), 2u);
    EXPECT_EQ(h.screenshots[1].frame, 20u);
    EXPECT_EQ(h.screenshots[1].path, "b:c.png");
    EXPECT_EQ(h.settingsDirectory, "dir");
    EXPECT_TRUE(h.bot);
    EXPECT_EQ(h.recordPath, "r.script");
    // The language is an index, with de as 0 and en as 1.
    EXPECT_EQ(h.language, 1u);
    ASSERT_TRUE(h.scoreServer);
    EXPECT_EQ(h.scoreServer->host, "127.0.0.1");
    EXPECT_EQ(h.scoreServer->port, 8080);

    const CommandLine desktop = parsed({"--fullscreen", "--scale", "3", "--lang", "de", "--no-sound", "--replay",
        "g.script", "--frames", "300", "--screenshot", "299:w.png", "--record", "out.script"});
    const RunOptions& d = desktop.options;
    EXPECT_FALSE(d.headless);
    EXPECT_TRUE(d.fullScreen);
    EXPECT_EQ(d.scale, 3);
    EXPECT_EQ(d.language, 0u);
    EXPECT_TRUE(d.noSound);
    EXPECT_EQ(d.replayPath, "g.script");
    EXPECT_EQ(d.frames, 300u);
    EXPECT_EQ(d.recordPath, "out.script");

    EXPECT_EQ(parsed({}).action, CommandLine::Action::Run);
    EXPECT_EQ(parsed({"--version"}).action, CommandLine::Action::Version);
    EXPECT_EQ(parsed({"--headless", "-h"}).action, CommandLine::Action::Help);
    // Help wins, and needs none of the headless program's required options.
    EXPECT_EQ(parsed({"--version", "--help"}).action, CommandLine::Action::Help);
}

TEST(CommandLineTest, RefusesWithWhatAndWhere)
{
    // One refused argument list. An empty text means that the message is not compared, only the
    // error value.
    struct Case {
        Args args;
        CommandLineError error;
        std::string text;
    };
    using F = CommandLineFault;
    // The number in an expected error is the index of the offending option, not of its value: in
    // the --score-server case --headless is 0, --script 1, its value 2, --frames 3, its value 4
    // and --score-server 5. A required option that is absent has no position and gives -1. The
    // frame count 4294967296 is 2^32, one more than 32 unsigned bits hold.
    const std::vector<Case> cases{
        {{"--frames", "x"}, {F::BadValue, 0, "--frames", "x"}, "--frames needs a whole number, not 'x'"},
        {{"--frames", "4294967296"}, {F::BadValue, 0, "--frames", "4294967296"}, ""},
        {{"--scale", "9"}, {F::BadValue, 0, "--scale", "9"}, "--scale needs a whole number from 1 to 8, not '9'"},
        {{"--scale=0"}, {F::BadValue, 0, "--scale", "0"}, ""},
        {{"--lang", "fr"}, {F::BadValue, 0, "--lang", "fr"}, "--lang needs de or en, not 'fr'"},
        {{"--screenshot", "5"}, {F::BadValue, 0, "--screenshot", "5"}, ""},
        {{"--screenshot", "5:"}, {F::BadValue, 0, "--screenshot", "5:"}, ""},
        {{"--screenshot", "x:a.png"}, {F::BadValue, 0, "--screenshot", "x:a.png"}, ""},
        {{"--headless", "--script", "s", "--frames", "1", "--score-server", "a b"},
            {F::BadValue, 5, "--score-server", "a b"}, ""},
        {{"--fullscreen", "--record"}, {F::MissingValue, 1, "--record", ""}, "--record needs a value"},
        {{"--bot=yes", "--headless"}, {F::UnwantedValue, 0, "--bot", "yes"}, "--bot takes no value"},
        {{"--colour"}, {F::UnknownOption, 0, "--colour", ""}, "unknown option '--colour'"},
        {{"--lang", "en", "extra"}, {F::UnexpectedArgument, 2, "extra", ""}, "unexpected argument 'extra'"},
        {{"--script", "s.txt"}, {F::OtherProgram, 0, "--script", ""},
            "--script is for the headless program: pass --headless"},
        {{"--headless", "--script", "s", "--frames", "1", "--replay", "r"}, {F::OtherProgram, 5, "--replay", ""},
            "--replay is for the game in its window, not the headless program"},
        {{"--headless", "--frames", "3"}, {F::Missing, -1, "--script", ""}, "--script FILE is missing"},
        {{"--headless", "--script", "s"}, {F::Missing, -1, "--frames", ""}, "--frames N is missing"},
        // What the message quotes of the arguments cannot drive the terminal.
        {{"--\x1b[31mred"}, {F::UnknownOption, 0, "--\x1b[31mred", ""}, "unknown option '--\\x1B[31mred'"},
        {{"--lang", "\x1b]0;title\a"}, {F::BadValue, 0, "--lang", "\x1b]0;title\a"},
            "--lang needs de or en, not '\\x1B]0;title\\x07'"},
        {{"a\nb\\"}, {F::UnexpectedArgument, 0, "a\nb\\", ""}, "unexpected argument 'a\\x0Ab\\\\'"},
    };
    for (const Case& c : cases) {
        const auto result = CommandLine::parse(c.args);
        const auto* error = std::get_if<CommandLineError>(&result);
        // This must be an ASSERT, since the lines below dereference the pointer.
        ASSERT_NE(error, nullptr) << c.args.front();
        EXPECT_EQ(*error, c.error) << error->text();
        if (!c.text.empty()) {
            EXPECT_EQ(error->text(), c.text);
        }
    }
}

TEST(CommandLineTest, HelpNamesEveryOptionWithItsPrograms)
{
    const std::string help = CommandLine::help();
    // The search text spans two lines of the help, so the bracketed program has to follow directly
    // below its option with this exact indentation.
    for (const char* line : {"  --script FILE\n      [headless]", "  --replay FILE\n      [window]",
             "  --lang de|en\n      [both]", "  --score-server HOST[:PORT]\n      [headless]"}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
}

} // namespace
} // namespace velsker
