#include "programs/desktop/DesktopRun.h"

#include "graphics/DataStream.h"
#include "music/TunePresets.h"
#include "online/ServiceHosts.h"
#include "online/SystemCalendarClock.h"
#include "platform/CombinedKeySource.h"
#include "platform/NullMidiOutput.h"
#include "platform/SystemClock.h"
#include "platform/TerminalText.h"
#include "ports/headless/GameRecorder.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/headless/HeadlessScript.h"
#include "ports/qt/DesktopBrowser.h"
#include "ports/qt/NoDisplayReport.h"
#include "ports/qt/QtDialogHost.h"
#include "ports/qt/QtGameWindow.h"
#include "ports/qt/QtKeySource.h"
#include "ports/qt/QtSettingsStore.h"
#include "ports/qt/QtWindowHost.h"
#include "ports/qt/WindowDecorations.h"
#include "ports/sdl/FluidMidiOutput.h"
#include "ports/sdl/SdlAudioDevice.h"
#include "ports/sdl/SdlControllerKeySource.h"
#include "ports/sdl/SdlEffects.h"
#include "ports/sdl/SdlLibrary.h"
#include "settings/SettingsTable.h"
#include "shell/CommandLine.h"
#include "shell/Program.h"
#include "shell/RecordWriter.h"
#include "shell/RecorderHook.h"
#include "shell/ReplayTakeover.h"
#include "shell/Screenshots.h"
#include "shell/ScriptPlayer.h"
#include "shell/SessionLoop.h"
#include "shell/SystemServices.h"
#include "shell/TuneMusic.h"
#include "shell/WindowScale.h"

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <iostream>
#include <memory>
#include <optional>
#include <thread>

namespace velsker {

namespace {

constexpr const char* DesktopId = "example.vembo.VelskerVidurezar";
// How often an open dialog looks for a request to quit.
constexpr int QuitWatchMilliseconds = 100;
// How often the game controllers are read while a dialog holds up the
// frames.
constexpr int DialogControllerMilliseconds = 40;

// The presets the game's tune sounds with, which are all of the soundfont
// that needs to load.
std::vector<MidiPreset> tunePresets()
{
    DataStream tune;
    if (!tune.open(BarGame::TuneResource))
        return {};
    return TunePresets::ofFile(tune.remainingBytes());
}

// The virtual clock of a replay, paced in real time: the game sees exactly
// the readings of the headless program, and the frames still come every
// 40 ms.
class PacedClock : public HeadlessClock {
public:
    void sleep(std::uint32_t milliseconds) override
    {
        HeadlessClock::sleep(milliseconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

// The desktop's own steps: the browser learns the services' hosts and full
// screen is asked for once the program has started; the icon comes after
// the first frame.
class DesktopStart : public SessionHook {
public:
    DesktopStart(DesktopBrowser& browser, bool fullScreen)
        : browser_(browser)
        , fullScreen_(fullScreen)
    {
    }

    void started(Program& program) override
    {
        const ServiceHosts& hosts = program.links().hosts();
        browser_.setAllowedHosts({hosts.redirect.host, hosts.webSite.host, hosts.scoreServer.host});
        if (fullScreen_ && program.window()) {
            program.window()->fullScreenRequested = true;
        }
    }

    void afterFrame(Program&, std::uint32_t frame) override
    {
        if (frame == 0) {
            // The installed icon, for window systems that take it from the
            // window, or the game's own, built in, for this window and the
            // dialogs; reading icons takes a while, so they come after the
            // first frame is on the screen.
            QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(DesktopId), gameIcon()));
        }
    }

private:
    DesktopBrowser& browser_;
    bool fullScreen_;
};

// The game controllers: started after the first frame is on the screen,
// and read before every frame while the game's window has the keys, which
// it has not while one of its menus is open.
class ControllerPolling : public SessionHook {
public:
    ControllerPolling(SdlControllerKeySource& controllers, KeySource& window)
        : controllers_(controllers)
        , window_(window)
    {
    }

    void beforeFrame(Program&, std::uint32_t) override
    {
        controllers_.poll(window_.gameWindowInForeground() && !QApplication::activePopupWidget());
    }

    void afterFrame(Program&, std::uint32_t frame) override
    {
        if (frame == 0) {
            controllers_.start();
        }
    }

private:
    SdlControllerKeySource& controllers_;
    KeySource& window_;
};

// The screen's area that windows may take, without panels and docks.
QSize availableArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize(WindowScale::ClientWidth, WindowScale::ClientHeight);
}

} // namespace

int DesktopRun::main(int argc, char** argv, const RunOptions& options, const SystemServices& services)
{
    // The replay is read before the toolkit opens the display, so a script
    // that cannot be used is refused without one.
    HeadlessScript script;
    if (!options.replayPath.empty()) {
        if (const auto error = script.load(options.replayPath)) {
            std::cerr << "velsker-vidurezar: " << error->text() << '\n';
            return 2;
        }
    }
    if (!options.recordPath.empty() && !RecordWriter::canWrite(options.recordPath)) {
        std::cerr << "velsker-vidurezar: cannot write the recording " << TerminalText::escape(options.recordPath)
                  << '\n';
        return 1;
    }
    // SDL's library tree loads beside the toolkit's start, not after it:
    // the sound device opens only once the window's toolkit is up.
    std::jthread soundLibrary;
    if (!options.noSound) {
        soundLibrary = std::jthread([] { SdlLibrary::instance(); });
    }
    QCoreApplication::setApplicationName(QStringLiteral("velsker-vidurezar"));
    // No display that answers: one line and exit status 3, not an abort.
    std::optional<NoDisplayReport> noDisplay(std::in_place, "velsker-vidurezar");
    QApplication application(argc, argv);
    noDisplay.reset();
    // The desktop finds the window's icon and name through this.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    return run(options, script, services);
}

int DesktopRun::run(const RunOptions& options, const HeadlessScript& script, const SystemServices& services)
{
    const bool replaying = !options.replayPath.empty();

    QtSettingsStore settings;
    SettingsKey key(settings);
    key.open(settings::GameKeyPath);
    const QSize area = availableArea();
    const WindowScale::Choice scaleChoice = WindowScale::choose(
        options.scale.value_or(0), key.getNumber(settings::Scale.name), area.width(), area.height());
    if (scaleChoice.reducedFrom != 0) {
        std::cerr << "velsker-vidurezar: scale " << scaleChoice.reducedFrom << " does not fit the screen ("
                  << area.width() << "x" << area.height() << "); using " << scaleChoice.scale << '\n';
    }
    const std::int32_t scale = scaleChoice.scale;

    // The sound device first, then the soundfont loading beside the start.
    SdlAudioDevice audio(!options.noSound);
    EffectPlayer effects = sdlEffectPlayer(audio);
    NullMidiOutput noMidi;
    std::unique_ptr<FluidMidiOutput> midi;
    if (audio.open()) {
        midi = std::make_unique<FluidMidiOutput>(
            &audio, audio.rate(), key.getText(settings::Soundfont.name).value_or(""), tunePresets());
    } else if (!options.noSound && audio.error() == WaveDeviceError::Other) {
        // A failure the game shows no box for still gets a word here.
        std::cerr << "velsker-vidurezar: no sound: " << TerminalText::escape(audio.errorText()) << '\n';
    }
    TuneMusic music(midi ? static_cast<MidiOutput&>(*midi) : noMidi);
    audio.setSources(midi.get(), &effects);
    // The callback lets go of the sources before they go.
    struct SourcesOff {
        SdlAudioDevice& device;
        ~SourcesOff() { device.setSources(nullptr, nullptr); }
    } sourcesOff{audio};
    audio.start();

    QtWindowHost window(scale, WindowScale::fitScale(WindowScale::Largest, area.width(), area.height()));
    QtKeySource keyboard;
    keyboard.setWindow(window.window());
    SdlControllerKeySource controllers([](const std::string& why) {
        std::cerr << "velsker-vidurezar: no game controllers: " << TerminalText::escape(why) << '\n';
    });
    CombinedKeySource liveKeys(keyboard, controllers);
    SystemClock realClock;
    PacedClock pacedClock;
    HeadlessKeySource scriptKeys;
    QtDialogHost liveDialogs(window.window(), realClock);
    HeadlessDialogHost scriptDialogs(pacedClock);
    scriptDialogs.setAnswers(script.answers());
    // Only the online services' own pages are handed to the browser; their
    // hosts are known once the program has read its settings.
    DesktopBrowser browser;
    SystemCalendarClock calendar;

    // A replay hands the game to the player once it has played its script's
    // last directive; the title says so while it plays.
    std::optional<std::uint32_t> lastDirective;
    if (!script.actions().empty()) {
        lastDirective = script.actions().back().frame;
    }
    ReplayTakeover takeover({pacedClock, scriptKeys, scriptDialogs}, {realClock, liveKeys, liveDialogs}, lastDirective,
        [&window](bool replay) {
            window.window()->setWindowTitle(
                QString::fromLatin1(Program::ProductName) + (replay ? QStringLiteral(" (replay)") : QString()));
        });
    Clock& clock = replaying ? takeover.clock() : realClock;
    KeySource& keys = replaying ? takeover.keys() : liveKeys;
    DialogHost& dialogs = replaying ? takeover.dialogs() : liveDialogs;
    GameRecorder recorder(clock, keys, dialogs);
    const bool recording = !options.recordPath.empty();

    Program program(ProgramAdapters{.clock = recording ? recorder.clock() : clock,
        .keys = recording ? recorder.keys() : keys,
        .window = window,
        .dialogs = recording ? recorder.dialogs() : dialogs,
        .settings = settings,
        .browser = browser,
        .music = music,
        .sound = effects,
        .http = services.http,
        .calendar = calendar,
        .urls = services.urls,
        .system = services.system});
    program.languageOverride = options.language;

    SessionLoop loop(program);
    std::optional<FrameLimit> limit;
    if (options.frames) {
        limit.emplace(*options.frames);
        loop.add(*limit);
    }
    QuitOnRequest quit(services.quit);
    loop.add(quit);
    ScriptPlayer player(script, pacedClock, scriptKeys, [&window](const WindowEvent& event) { window.queue(event); });
    if (replaying) {
        loop.add(takeover);
        loop.add(player);
    }
    // A quit request that comes while a dialog is open closes the dialog,
    // so that the main loop can end the run.
    QTimer quitWatch;
    QObject::connect(&quitWatch, &QTimer::timeout, [&services] {
        if (services.quit.requested()) {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                dialog->done(QDialog::Rejected);
            }
        }
    });
    quitWatch.start(QuitWatchMilliseconds);
    // The keys of a dialog are its own: read meanwhile as out of the
    // foreground, what the controllers pressed in it stays out of the game
    // after it.
    QTimer dialogControllers;
    QObject::connect(&dialogControllers, &QTimer::timeout, [&controllers] {
        if (QApplication::activeModalWidget()) {
            controllers.poll(false);
        }
    });
    dialogControllers.start(DialogControllerMilliseconds);
    RecorderHook recorderHook(recorder);
    RecordWriter record(
        options.recordPath, [&recorder] { return recorder.text(); }, std::cerr);
    if (recording) {
        loop.add(recorderHook);
    }
    DesktopStart start(browser, options.fullScreen);
    loop.add(start);
    ControllerPolling controllerPolling(controllers, keyboard);
    loop.add(controllerPolling);
    Screenshots screenshots(
        options.screenshots,
        [&window](Program&, const std::string& path, std::string&) {
            return window.window()->grab().save(QString::fromStdString(path), "PNG");
        },
        std::cerr);
    loop.add(screenshots);
    if (recording) {
        loop.add(record);
    }
    return loop.run();
}

} // namespace velsker
