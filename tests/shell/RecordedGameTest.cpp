// A game played with every directive and every kind of dialog answer,
// recorded the way the window records it, then read back, written again and
// replayed headless: the recording must be in the writer's one form and give
// the same state log, line for line.
#include "game/Bot.h"
#include "platform/HttpClient.h"
#include "ports/headless/GameRecorder.h"
#include "ports/headless/HeadlessScript.h"
#include "ports/headless/ScriptWriter.h"
#include "shell/Program.h"
#include "shell/RecorderHook.h"
#include "shell/RewrittenScript.h"
#include "shell/ScriptPlayer.h"
#include "shell/SessionLoop.h"
#include "shell/StateLogWriter.h"
#include "support/HeadlessAdapters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace velsker {
namespace {

// The bot plays two games; between them the script opens every dialog.
constexpr std::uint32_t Frames = 4100;
bool botPlays(std::uint32_t frame)
{
    return frame < 150 || (frame >= 2200 && frame < 2700);
}

constexpr const char* Played = R"(# game 1 ends at 1680 with a best score: no to the question, then the form
answer regquery no wait=1500
at 1700 command 40007
answer register login=a%20b%25c&d password=pw cancel wait=2000
at 1720 command 40007
answer register login=a%20b%25c&d password=pw newuser ok wait=3000
answer message ok wait=400
at 1740 command 40002
answer info ok wait=60000
at 1800 command 40031
answer sendgame from=me%23x to=you%20x send send wait=100
answer message yes wait=10
answer message no wait=20
at 1810 command 40031
answer sendgame cancel
at 1850 focus off
at 1860 stall 700
at 1870 focus on
# game 2 ends at 3997 with a better score: yes, and the remembered login
answer regquery yes wait=5
answer register ok wait=6
answer message cancel wait=7
)";

// A score server that takes every report.
struct AcceptingServer : HttpClient {
    bool available() override { return true; }
    HttpReply send(const HttpClientRequest&) override { return HttpReply{true, 200, "0\n1", 0, {}}; }
};

// The headless adapters of one run, with a score server that takes
// every report.
struct Session : test::HeadlessAdapters {
    using HeadlessAdapters::HeadlessAdapters;
    AcceptingServer server;
};

// The bot at the keys in the frames botPlays names, the keys let go in
// the others.
struct PartTimeBot : SessionHook {
    explicit PartTimeBot(HeadlessKeySource& keySource)
        : keys(keySource)
    {
    }
    void beforeFrame(Program& program, std::uint32_t frame) override
    {
        const BotKeys wanted = botPlays(frame) ? bot.decide(*program.game()) : BotKeys{};
        hold(Key::Up, held.up, wanted.up);
        hold(Key::Down, held.down, wanted.down);
        hold(Key::Space, held.space, wanted.space);
    }
    void hold(Key key, bool& down, bool wanted)
    {
        if (down != wanted) {
            down = wanted;
            wanted ? keys.press(key) : keys.release(key);
        }
    }
    HeadlessKeySource& keys;
    Bot bot;
    BotKeys held;
};

// Runs the script (and the bot, when asked) in the session loop and returns
// the state log; a recorder, when given, stands between the program and the
// adapters.
std::vector<std::string> play(
    Session& s, const HeadlessScript& script, std::uint32_t frames, bool bot, GameRecorder* recorder = nullptr)
{
    s.dialogs.setAnswers(script.answers());
    Program program(s.adapters(recorder ? recorder->clock() : s.clock, recorder ? recorder->keys() : s.keys,
        recorder ? recorder->dialogs() : s.dialogs, s.sound, s.server, s.urls));
    SessionLoop loop(program);
    FrameLimit limit(frames);
    loop.add(limit);
    ScriptPlayer player(script, s.clock, s.keys, [&s](const WindowEvent& event) { s.window.queue(event); });
    loop.add(player);
    PartTimeBot partTimeBot(s.keys);
    if (bot) {
        loop.add(partTimeBot);
    }
    std::optional<RecorderHook> recording;
    if (recorder) {
        loop.add(recording.emplace(*recorder));
    }
    std::ostringstream out;
    std::ostringstream errors;
    StateLogWriter stateLog(out, "", errors, s.clock, s.dialogs, s.browser);
    loop.add(stateLog);
    EXPECT_EQ(loop.run(), 0) << errors.str();

    std::vector<std::string> log;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        log.push_back(line);
    }
    return log;
}

// The kind and the buttons of every answer, as written.
std::set<std::string> answerShapes(const HeadlessScript& script)
{
    std::set<std::string> shapes;
    for (const DialogAnswer& answer : script.answers()) {
        ScriptWriter writer;
        DialogAnswer bare = answer;
        if (auto* form = std::get_if<RegisterAnswer>(&bare.reply)) {
            form->login.reset();
            form->password.reset();
        } else if (auto* sending = std::get_if<SendGameAnswer>(&bare.reply)) {
            sending->from.reset();
            sending->to.reset();
        }
        bare.waitMilliseconds = 0;
        writer.answer(bare);
        shapes.insert(writer.text());
    }
    return shapes;
}

class RecordedGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Named after the process: other builds may run this test at once.
        root = std::filesystem::path(::testing::TempDir()) / ("velsker-recorded-game-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        // Both runs start from the same settings, the machine's identifier
        // included.
        std::filesystem::create_directories(root / "seed");
        Session seed(root / "seed");
        play(seed, HeadlessScript(), 1, false);
        std::filesystem::copy(root / "seed", root / "recorded");
        std::filesystem::copy(root / "seed", root / "replayed");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path root;
};

TEST_F(RecordedGame, ReadsBackInTheWritersFormAndReplaysToTheSameStateLog)
{
    HeadlessScript played;
    ASSERT_FALSE(played.parse(Played));
    Session recording(root / "recorded");
    GameRecorder recorder(recording.clock, recording.keys, recording.dialogs);
    const auto original = play(recording, played, Frames, true, &recorder);
    ASSERT_EQ(original.size(), Frames);
    const std::string recorded = recorder.text();

    HeadlessScript script;
    const auto error = script.parse(recorded);
    ASSERT_FALSE(error) << error->text();
    const std::string header = recorded.substr(0, recorded.find("\nat ") + 1);
    EXPECT_EQ(header + rewrittenScript(script), recorded);

    // Every directive and every answer was recorded.
    std::set<ScriptActionType> types;
    for (const ScriptAction& action : script.actions()) {
        types.insert(action.type);
    }
    EXPECT_EQ(types.size(), 6u);
    EXPECT_EQ(answerShapes(script), answerShapes(played));
    EXPECT_NE(recorded.find("answer register login=a%20b%25c&d newuser ok wait=3000\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("answer sendgame from=me%23x to=you%20x send send wait=100\n"), std::string::npos);

    // A recording holds no password: typed back in, as a person replaying
    // the game would.
    std::string replayText = recorded;
    const std::string registration = "answer register login=a%20b%25c&d newuser ok";
    replayText.replace(
        replayText.find(registration), registration.size(), "answer register login=a%20b%25c&d password=pw newuser ok");
    HeadlessScript replay;
    ASSERT_FALSE(replay.parse(replayText));
    Session replaying(root / "replayed");
    const auto replayed = play(replaying, replay, Frames, false);
    ASSERT_EQ(replayed.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        ASSERT_EQ(replayed[i], original[i]) << "iteration " << i;
    }
}

} // namespace
} // namespace velsker
