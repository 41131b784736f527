/*
 * Plays the game from a script without a screen or keyboard and reports the outcome as an exit
 * status. The parsed options choose the script, the number of iterations and the output files; the
 * run then builds a Program on headless adapters. In each iteration the script acts first, the bot
 * may add its keys, the program iterates, and what was opened or played meanwhile goes into one
 * record for the state log. Script and bot share one key source and one iteration count, which
 * starts at 0.
 */
#include "shell/HeadlessRun.h"

#include "game/Bot.h"

#include "PngFile.h"
#include "platform/headless/DirectorySettingsStore.h"
#include "platform/headless/HeadlessBrowser.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessDialogHost.h"
#include "platform/headless/HeadlessKeySource.h"
#include "platform/headless/HeadlessScript.h"
#include "platform/headless/HeadlessWindowHost.h"
#include "platform/headless/ScriptWriter.h"
#include "shell/Program.h"
#include "shell/SilentMusic.h"
#include "shell/StateLog.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace velsker {

namespace {

// Digits only, so signs and blanks are refused. Ten characters are enough for 4294967295, and the
// length limit keeps stoull from ever overflowing and throwing. 4294967296 also has ten digits and
// is caught by the range check instead.
std::optional<std::uint32_t> parseCount(const std::string& text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const unsigned long long value = std::stoull(text);
    if (value > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// A directory of its own under the system's temporary directory, removed
// when the run ends.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "velsker-settings-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real name only after
        // the call. If anything fails, path_ stays empty.
        if (!ec && ::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryDirectory()
    {
        if (!path_.empty()) {
            // With an error code, remove_all reports a failure without throwing; an exception
            // leaving a destructor would end the program.
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    // A copy would remove the same directory a second time, possibly while the other object still
    // uses it.
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Saves the back buffer's colour indices at their own size, with the current scene's palette if
// there is a scene, else the window's selected one, else the window's own. On failure it returns
// false and error has the reason.
bool writeScreenshot(Program& program, const std::string& path, std::string& error)
{
    const Image& image = program.application().backBuffer;
    const Palette* palette = nullptr;
    if (const Scene* scene = program.game()->currentScene()) {
        palette = &scene->palette;
    } else if (const Palette* selected = program.window()->selectedPalette()) {
        palette = selected;
    } else {
        palette = &program.window()->ownPalette();
    }
    tools::IndexedPng png;
    png.width = image.width();
    png.height = image.height();
    png.pixels.reserve(static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height));
    for (std::int32_t y = 0; y < png.height; ++y) {
        const std::uint8_t* row = image.row(y);
        png.pixels.insert(png.pixels.end(), row, row + png.width);
    }
    for (const PaletteEntry& entry : palette->entries()) {
        png.palette.push_back({entry.red, entry.green, entry.blue});
    }
    return tools::writeIndexedPng(path, png, error);
}

} // namespace

// Stops at the first bad argument. The required options are checked only after the loop, so their
// order doesn't matter. A repeated option overrides the earlier one, except --screenshot, which
// adds another picture.
std::optional<HeadlessOptions> HeadlessOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    HeadlessOptions options;
    bool headless = false;
    bool haveFrames = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // Moves i past the value so that the loop doesn't read it as an option. The value is taken
        // as it stands: in "--script --bot" the script path becomes "--bot".
        const auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--script") {
            if (!value(options.scriptPath)) {
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            if (!value(text)) {
                return std::nullopt;
            }
            const auto n = parseCount(text);
            if (!n) {
                error = "--frames needs a whole number, not '" + text + "'";
                return std::nullopt;
            }
            options.frames = *n;
            // Zero iterations is a valid request, so a frames value of 0 cannot mean that the
            // option was missing.
            haveFrames = true;
        } else if (arg == "--state-log") {
            if (!value(options.stateLogPath)) {
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(text)) {
                return std::nullopt;
            }
            // Splits at the first colon, so the path may contain more of them. "120:a.png" gives
            // iteration 120 and "a.png"; "120:" fails because nothing follows the colon, and
            // ":a.png" because the number is empty.
            const auto colon = text.find(':');
            const auto frame = colon == std::string::npos ? std::nullopt : parseCount(text.substr(0, colon));
            if (!frame || colon + 1 >= text.size()) {
                error = "--screenshot needs ITERATION:FILE.png, not '" + text + "'";
                return std::nullopt;
            }
            options.screenshots.push_back({*frame, text.substr(colon + 1)});
        } else if (arg == "--bot") {
            options.bot = true;
        } else if (arg == "--record") {
            if (!value(options.recordPath))
                return std::nullopt;
        } else if (arg == "--settings") {
            if (!value(options.settingsDirectory)) {
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    if (!headless) {
        error = "only the headless mode is built: pass --headless";
        return std::nullopt;
    }
    if (options.scriptPath.empty()) {
        error = "--script FILE is missing";
        return std::nullopt;
    }
    if (!haveFrames) {
        error = "--frames N is missing";
        return std::nullopt;
    }
    return options;
}

int HeadlessRun::run(const HeadlessOptions& options, std::ostream& errors)
{
    HeadlessScript script;
    std::string error;
    if (const auto scriptError = script.load(options.scriptPath)) {
        errors << "velsker-vidurezar: " << scriptError->text() << '\n';
        return 2;
    }

    // Declared out here so that the directory outlasts the settings store and the program, which
    // are destroyed before it.
    std::optional<TemporaryDirectory> temporary;
    std::filesystem::path settingsDirectory = options.settingsDirectory;
    if (settingsDirectory.empty()) {
        temporary.emplace();
        settingsDirectory = temporary->path();
    } else {
        std::error_code ec;
        std::filesystem::create_directories(settingsDirectory, ec);
        // This test alone decides, whatever create_directories reported: an existing directory
        // passes, a path that names a plain file does not.
        if (!std::filesystem::is_directory(settingsDirectory, ec)) {
            errors << "velsker-vidurezar: cannot use the settings directory " << settingsDirectory.string() << '\n';
            return 2;
        }
    }

    std::ofstream stateLog;
    if (!options.stateLogPath.empty()) {
        // Opened before the program starts, so an unwritable path ends the run before any
        // iteration.
        stateLog.open(options.stateLogPath, std::ios::binary | std::ios::trunc);
        if (!stateLog) {
            errors << "velsker-vidurezar: cannot write the state log " << options.stateLogPath << '\n';
            return 1;
        }
    }

    HeadlessClock clock;
    HeadlessKeySource keys;
    HeadlessWindowHost window;
    HeadlessDialogHost dialogs(clock);
    dialogs.setAnswers(script.answers());
    HeadlessBrowser browser;
    DirectorySettingsStore settings(settingsDirectory);
    SilentMusic music;

    Program program(ProgramAdapters{clock, keys, window, dialogs, settings, browser, music});
    std::vector<std::uint16_t> sounds;
    program.application().sound.setObserver([&sounds](std::uint16_t id, bool) { sounds.push_back(id); });

    program.startUp();
    // What start-up opened or played belongs to no iteration.
    dialogs.takeOpened();
    browser.takeOpened();
    sounds.clear();

    Bot bot;
    ScriptWriter botKeys;
    BotKeys pressed; // what the bot holds down now
    // Acts only on a change and updates held through the reference. A key wanted in iterations 5
    // to 7 is pressed and recorded at 5, left alone at 6 and 7, and released at 8.
    const auto botKey = [&](std::uint32_t frame, Key key, bool& held, bool wanted) {
        if (held == wanted)
            return;
        held = wanted;
        if (wanted)
            keys.press(key);
        else
            keys.release(key);
        botKeys.key(frame, key, wanted);
    };

    int status = 0;
    // The program may stop running before the count is reached; the log is then shorter, and
    // screenshots of later iterations are not written.
    for (std::uint32_t frame = 0; frame < options.frames && program.running(); ++frame) {
        script.apply(frame, clock, keys, window);
        if (options.bot && program.game() != nullptr) {
            const BotKeys wanted = bot.decide(*program.game());
            botKey(frame, Key::Up, pressed.up, wanted.up);
            botKey(frame, Key::Down, pressed.down, wanted.down);
            botKey(frame, Key::Space, pressed.space, wanted.space);
        }
        program.iterate();

        IterationRecord record;
        record.frame = frame;
        record.clock = clock.now();
        for (const DialogKind kind : dialogs.takeOpened()) {
            record.dialogs.emplace_back(dialogKindName(kind));
        }
        // Leaves the list empty, so each sound is logged for one iteration only.
        record.sounds = std::exchange(sounds, {});
        record.links = browser.takeOpened();
        if (stateLog.is_open()) {
            stateLog << StateLog::line(program, record) << '\n';
        }
        for (const auto& shot : options.screenshots) {
            // A failed screenshot changes the exit status but doesn't stop the run.
            if (shot.frame == frame && !writeScreenshot(program, shot.path, error)) {
                errors << "velsker-vidurezar: cannot write the screenshot " << shot.path << ": " << error << '\n';
                status = 1;
            }
        }
    }
    program.shutDown();
    if (!options.recordPath.empty()) {
        std::ofstream record(options.recordPath, std::ios::binary | std::ios::trunc);
        record << script.text();
        if (options.bot)
            record << "\n# The bot's keys.\n" << botKeys.text();
        // A failed open or write leaves the stream in its failed state, so this one check after
        // the flush covers them all.
        if (!record.flush()) {
            errors << "velsker-vidurezar: cannot write the recording " << options.recordPath << '\n';
            status = 1;
        }
    }
    // Lines are not checked as they are written; an earlier failure still shows here, as does one
    // that appears only when the buffer is emptied.
    if (stateLog.is_open() && !stateLog.flush()) {
        errors << "velsker-vidurezar: cannot write the state log " << options.stateLogPath << '\n';
        status = 1;
    }
    return status;
}

} // namespace velsker
