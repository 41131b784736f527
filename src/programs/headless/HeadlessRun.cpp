/*
 * Plays a script through the whole program on headless adapters and returns the process status.
 * The script, the settings directory, the recording path and the state log are checked first, so
 * one that cannot be used ends the run before the program is built. Adapters, program and loop
 * hooks are then locals of one function, declared in the order they depend on each other. The
 * script player and the optional bot work on the same key source, and the hooks that write output
 * are added to the loop after them.
 */
#include "programs/headless/HeadlessRun.h"

#include "platform/NullMusicControl.h"
#include "platform/NullSoundOutput.h"
#include "platform/TerminalText.h"
#include "ports/headless/DirectorySettingsStore.h"
#include "ports/headless/HeadlessBrowser.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/headless/HeadlessScript.h"
#include "ports/headless/HeadlessSystemInfo.h"
#include "ports/headless/HeadlessWindowHost.h"
#include "ports/png/PngFile.h"
#include "shell/BotPlayer.h"
#include "shell/CommandLine.h"
#include "shell/Program.h"
#include "shell/RecordWriter.h"
#include "shell/Screenshots.h"
#include "shell/ScriptPlayer.h"
#include "shell/SessionLoop.h"
#include "shell/StateLogWriter.h"
#include "shell/SystemServices.h"
#include "shell/VirtualCalendar.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <system_error>

namespace velsker {

namespace {

// A directory of its own under the system's temporary directory, readable
// by its owner alone, removed when the run ends. Its name takes a random
// suffix; creating a directory that is already there fails, so a name taken
// by anyone else is never used, and a few tries find a free one.
class TemporaryDirectory {
public:
    TemporaryDirectory()
    {
        // The error_code forms keep a failure here from throwing. The constructor then returns
        // with path_ empty, which the destructor reads as nothing to remove.
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) {
            return;
        }
        std::random_device random;
        std::uniform_int_distribution<std::uint32_t> digits;
        for (int attempt = 0; attempt < 16; ++attempt) {
            // Eight hexadecimal digits and the terminating zero fill the nine bytes exactly; 42
            // becomes "0000002a".
            char suffix[9];
            std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(digits(random)));
            const std::filesystem::path candidate = base / ("velsker-settings-" + std::string(suffix));
            if (std::filesystem::create_directory(candidate, ec)) {
                std::filesystem::permissions(
                    candidate, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
                path_ = candidate;
                return;
            }
            // A directory that already exists gives false with ec clear, and a taken name may also
            // be reported as file_exists; both go on to the next suffix. Another error, such as a
            // base that cannot be written, would meet every suffix alike, so the search stops.
            if (ec && ec != std::errc::file_exists) {
                return;
            }
        }
    }
    ~TemporaryDirectory()
    {
        // A destructor must not throw, so a failed removal is ignored.
        if (!path_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(path_, ec);
        }
    }
    // A copy would remove the directory while the other object still names it.
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The back buffer holds palette indexes, so the colours of the picture depend on the palette
// chosen here: the current scene's, without a scene the one selected into the window, and failing
// that the window's own.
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
    IndexedPng png;
    png.width = image.width();
    png.height = image.height();
    png.pixels.reserve(static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height));
    // Rows are appended one after another with nothing between them, so in a picture 640 wide the
    // pixel at x 3, y 2 lands at 2 * 640 + 3 = 1283.
    for (std::int32_t y = 0; y < png.height; ++y) {
        const std::uint8_t* row = image.row(y);
        png.pixels.insert(png.pixels.end(), row, row + png.width);
    }
    // The entries keep their order, since a pixel value n means entry n.
    for (const PaletteEntry& entry : palette->entries()) {
        png.palette.push_back({entry.red, entry.green, entry.blue});
    }
    return writeIndexedPng(path, png, error);
}

} // namespace

int HeadlessRun::run(const RunOptions& options, std::ostream& errors, const SystemServices& services)
{
    HeadlessScript script;
    if (const auto scriptError = script.load(options.scriptPath)) {
        errors << "velsker-vidurezar: " << scriptError->text() << '\n';
        return 2;
    }

    // Declared ahead of the settings store and the program, so it is destroyed after them and the
    // directory outlasts their use of it. The early returns below remove it too.
    std::optional<TemporaryDirectory> temporary;
    std::filesystem::path settingsDirectory = options.settingsDirectory;
    if (settingsDirectory.empty()) {
        temporary.emplace();
        settingsDirectory = temporary->path();
    } else {
        std::error_code ec;
        std::filesystem::create_directories(settingsDirectory, ec);
        // The result of create_directories is no test, as it is false for a directory that was
        // already there; what counts is whether a directory stands at the path now.
        if (!std::filesystem::is_directory(settingsDirectory, ec)) {
            errors << "velsker-vidurezar: cannot use the settings directory "
                   << TerminalText::escape(settingsDirectory.string()) << '\n';
            return 2;
        }
    }

    if (!options.recordPath.empty() && !RecordWriter::canWrite(options.recordPath)) {
        errors << "velsker-vidurezar: cannot write the recording " << TerminalText::escape(options.recordPath) << '\n';
        return 1;
    }

    std::ofstream stateLog;
    if (!options.stateLogPath.empty()) {
        // Truncation empties an earlier log at once, even if the run then fails. Without a path
        // the stream stays closed, which later keeps the log writer out of the loop.
        stateLog.open(options.stateLogPath, std::ios::binary | std::ios::trunc);
        if (!stateLog) {
            errors << "velsker-vidurezar: cannot write the state log " << TerminalText::escape(options.stateLogPath)
                   << '\n';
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
    NullMusicControl music;
    NullSoundOutput sound;
    VirtualCalendar calendar;
    // A computer identifier made in this run is the same in every run.
    HeadlessSystemInfo system(services.system);

    Program program(ProgramAdapters{.clock = clock,
        .keys = keys,
        .window = window,
        .dialogs = dialogs,
        .settings = settings,
        .browser = browser,
        .music = music,
        .sound = sound,
        .http = services.http,
        .calendar = calendar,
        .urls = services.urls,
        .system = system});
    program.languageOverride = options.language;
    program.scoreServerOverride = options.scoreServer;

    SessionLoop loop(program);
    // The frame count must be set by the caller, as it is read here without a test.
    FrameLimit limit(*options.frames);
    loop.add(limit);
    QuitOnRequest quit(services.quit);
    loop.add(quit);
    // The player gets the keys directly, but window events go through this callback into the
    // window's queue.
    ScriptPlayer player(script, clock, keys, [&window](const WindowEvent& event) { window.queue(event); });
    loop.add(player);
    // Built even when not asked for, because the recording's callback below refers to it; only
    // adding it to the loop makes it play.
    BotPlayer bot(keys);
    if (options.bot) {
        loop.add(bot);
    }
    StateLogWriter stateLogWriter(stateLog, options.stateLogPath, errors, clock, dialogs, browser);
    if (stateLog.is_open()) {
        loop.add(stateLogWriter);
    }
    Screenshots screenshots(options.screenshots, writeScreenshot, errors);
    loop.add(screenshots);
    // The text comes from a callback, so it is put together when the writer asks for it and can
    // include keys the bot pressed during the run. Without the bot it is the script's text alone.
    RecordWriter record(
        options.recordPath,
        [&] { return script.text() + (options.bot ? "\n# The bot's keys.\n" + bot.keysText() : std::string()); },
        errors);
    if (!options.recordPath.empty()) {
        loop.add(record);
    }
    return loop.run();
}

} // namespace velsker
