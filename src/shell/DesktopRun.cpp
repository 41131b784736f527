/*
 * Runs the game in its window: reads the options, builds the adapters the program works through,
 * then iterates it until it ends or the frame limit is reached. Live play and replay share one
 * path; the choice between real and scripted clock, keys and dialogs is made once, and a recorder
 * can be laid over either set. The adapters and the program are locals of run, torn down in
 * reverse order of declaration, which the sound callback depends on. In a pass of the loop the
 * script acts first, then the program iterates, then the recorder and the screenshots follow.
 */
#include "shell/DesktopRun.h"

#include "platform/NoMidiOutput.h"
#include "platform/SystemClock.h"
#include "platform/curl/CurlHttpClient.h"
#include "platform/headless/GameRecorder.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessDialogHost.h"
#include "platform/headless/HeadlessKeySource.h"
#include "platform/headless/HeadlessScript.h"
#include "platform/qt/DesktopBrowser.h"
#include "platform/qt/GameMainWindow.h"
#include "platform/qt/QtDialogHost.h"
#include "platform/qt/QtKeySource.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/qt/QtWindowHost.h"
#include "platform/sdl/EffectPlayer.h"
#include "platform/sdl/FluidMidiOutput.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "shell/Program.h"
#include "shell/ServiceHosts.h"
#include "shell/TuneMusic.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QScreen>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

namespace velsker {

namespace {

constexpr std::int32_t MaxScale = 8;
constexpr const char* DesktopId = "example.vembo.VelskerVidurezar";

// The virtual clock of a replay, paced in real time: the game sees exactly
// the readings of the headless program, and the frames still come every
// 40 ms.
class PacedClock : public HeadlessClock {
public:
    void sleep(std::uint32_t milliseconds) override
    {
        // The virtual time moves first and the real wait follows. No reading is overridden here,
        // so a late wake-up slows the picture without changing what the game reads.
        HeadlessClock::sleep(milliseconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

// Gives the options, or nothing when the program is to end now; status is then the exit code, 0
// after help or version and 2 after a refused command line.
std::optional<DesktopOptions> parseOptions(QCommandLineParser& parser, const QStringList& arguments, int& status)
{
    parser.setApplicationDescription(
        QStringLiteral("A bartender behind four counters: serve the guests, catch the empties."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"), QStringLiteral("Start in full screen."));
    const QCommandLineOption scale(QStringLiteral("scale"),
        QStringLiteral("Show the window's picture N times as large (1 to 8)."), QStringLiteral("N"));
    const QCommandLineOption language(
        QStringLiteral("lang"), QStringLiteral("Texts in German or English for this run."), QStringLiteral("de|en"));
    const QCommandLineOption noSound(QStringLiteral("no-sound"), QStringLiteral("Play no sound and no music."));
    const QCommandLineOption record(QStringLiteral("record"),
        QStringLiteral("Write the game as a replay script when the program ends."), QStringLiteral("FILE"));
    const QCommandLineOption replay(QStringLiteral("replay"),
        QStringLiteral("Watch a recorded game (a replay script) in the window."), QStringLiteral("FILE"));
    const QCommandLineOption headless(QStringLiteral("headless"),
        QStringLiteral("Run from a script with nothing shown; see the documentation of the headless program."));
    const QCommandLineOption frames(QStringLiteral("frames"),
        QStringLiteral("End the program after N frames (main-loop iterations)."), QStringLiteral("N"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("After frame K, save the window as a PNG file; may be given several times."),
        QStringLiteral("K:FILE"));
    parser.addOptions({fullScreen, scale, language, noSound, record, replay, frames, screenshot, headless});

    status = 2;
    // parse, unlike process, neither exits nor needs an application object, which does not exist
    // yet; help and version are therefore answered by hand below.
    if (!parser.parse(arguments)) {
        std::cerr << "velsker-vidurezar: " << parser.errorText().toStdString() << "\n(try --help)\n";
        return std::nullopt;
    }
    // Comes before the values are checked, so --scale 99 --help shows the help; an unknown option
    // has already failed above.
    if (parser.isSet(QStringLiteral("help"))) {
        std::cout << parser.helpText()
                         .replace(QStringLiteral("<executable_name>"), QStringLiteral("velsker-vidurezar"))
                         .toStdString();
        status = 0;
        return std::nullopt;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::cout << "velsker-vidurezar " << QCoreApplication::applicationVersion().toStdString() << '\n';
        status = 0;
        return std::nullopt;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::cerr << "velsker-vidurezar: unexpected argument '" << parser.positionalArguments().first().toStdString()
                  << "'\n(try --help)\n";
        return std::nullopt;
    }
    DesktopOptions options;
    options.fullScreen = parser.isSet(fullScreen);
    options.noSound = parser.isSet(noSound);
    if (parser.isSet(scale)) {
        bool ok = false;
        const int n = parser.value(scale).toInt(&ok);
        if (!ok || n < 1 || n > MaxScale) {
            std::cerr << "velsker-vidurezar: --scale wants a whole number from 1 to 8\n";
            return std::nullopt;
        }
        options.scale = n;
    }
    if (parser.isSet(language)) {
        const QString value = parser.value(language);
        if (value == QLatin1String("de")) {
            options.language = 0;
        } else if (value == QLatin1String("en")) {
            options.language = 1;
        } else {
            std::cerr << "velsker-vidurezar: --lang wants de or en\n";
            return std::nullopt;
        }
    }
    if (parser.isSet(frames)) {
        bool ok = false;
        const uint n = parser.value(frames).toUInt(&ok);
        if (!ok) {
            std::cerr << "velsker-vidurezar: --frames wants a whole number\n";
            return std::nullopt;
        }
        options.frames = n;
    }
    for (const QString& value : parser.values(screenshot)) {
        const auto colon = value.indexOf(QLatin1Char(':'));
        bool ok = false;
        // A colon that is missing (-1) or in first place (0) leaves ok false and is refused below.
        // So is 5:, where colon + 1 equals the size of 2. Later colons belong to the path.
        const uint frame = colon > 0 ? value.left(colon).toUInt(&ok) : 0;
        if (!ok || colon + 1 >= value.size()) {
            std::cerr << "velsker-vidurezar: --screenshot wants K:FILE.png\n";
            return std::nullopt;
        }
        options.screenshots.push_back({frame, value.mid(colon + 1).toStdString()});
    }
    options.recordPath = parser.value(record).toStdString();
    options.replayPath = parser.value(replay).toStdString();
    status = 0;
    return options;
}

std::int32_t screenScale()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return 1;
    }
    const QSize size = screen->availableGeometry().size();
    return DesktopRun::defaultScale(size.width(), size.height());
}

} // namespace

// The largest whole scale at which the picture takes at most a third of the screen each way, kept
// within 1 to 8. On 3840 x 2160 the quotients are 3840 / 1656 = 2 and 2160 / 900 = 2, so the scale
// is 2; on 1920 x 1080 both are 1. A smaller screen gives 0, which the clamp lifts to 1.
std::int32_t DesktopRun::defaultScale(std::int32_t screenWidth, std::int32_t screenHeight)
{
    // The window is 552 x 300 picture pixels with the menu bar above.
    return std::clamp(std::min(screenWidth / (552 * 3), screenHeight / (300 * 3)), 1, MaxScale);
}

int DesktopRun::main(int argc, char** argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("velsker-vidurezar"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELSKER_VERSION));
    // The command line is read before the toolkit opens the display, so
    // --help and --version work without one.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // The program's name stays in front, since the parser takes the first entry for it and
        // skips it.
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    QCommandLineParser parser;
    int status = 0;
    const auto options = parseOptions(parser, arguments, status);
    if (!options) {
        return status;
    }
    QApplication application(argc, argv);
    // The desktop finds the window's icon and name through this.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopId));
    return run(*options);
}

int DesktopRun::run(const DesktopOptions& options)
{
    HeadlessScript script;
    if (!options.replayPath.empty()) {
        if (const auto error = script.load(options.replayPath)) {
            std::cerr << "velsker-vidurezar: " << error->text() << '\n';
            return 2;
        }
    }
    const bool replaying = !options.replayPath.empty();

    QtSettingsStore settings;
    SettingsKey key(settings);
    key.open(SettingsKey::pathFor(Program::ProductName));
    std::int32_t scale = options.scale.value_or(0);
    if (scale == 0) {
        const std::uint32_t stored = key.getNumber("scale");
        // An absent setting reads as 0 and, like a stored 9, gives way to the scale that suits the
        // screen. With --scale given the setting is not looked at.
        scale = stored >= 1 && stored <= MaxScale ? static_cast<std::int32_t>(stored) : screenScale();
    }

    // The sound device first, then the soundfont loading beside the start.
    SdlAudioDevice audio(!options.noSound);
    EffectPlayer effects(audio);
    NoMidiOutput noMidi;
    std::unique_ptr<FluidMidiOutput> midi;
    // The synthesizer is given the device's rate, so it is made after opening; when opening fails,
    // midi stays null and the music plays into noMidi.
    if (audio.open()) {
        midi = std::make_unique<FluidMidiOutput>(&audio, audio.rate(), key.getText("soundfont").value_or(""));
    }
    TuneMusic music(midi ? static_cast<MidiOutput&>(*midi) : noMidi);
    audio.setSources(midi.get(), &effects);
    // The callback lets go of the sources before they go.
    struct SourcesOff {
        SdlAudioDevice& device;
        // Locals go in reverse order, so this guard, declared after effects, midi and music,
        // detaches them before they are destroyed. Moving it above them would leave the callback
        // with dead sources.
        ~SourcesOff() { device.setSources(nullptr, nullptr); }
    } sourcesOff{audio};
    audio.start();

    QtWindowHost window(scale);
    QtKeySource liveKeys;
    liveKeys.setWindow(window.window());
    SystemClock realClock;
    PacedClock pacedClock;
    HeadlessKeySource scriptKeys;
    QtDialogHost liveDialogs(window.window(), realClock);
    HeadlessDialogHost scriptDialogs(pacedClock);
    scriptDialogs.setAnswers(script.answers());
    // Only the online services' own pages are handed to the browser; their
    // hosts are known once the program has read its settings.
    DesktopBrowser browser;
    CurlHttpClient http;

    Clock& clock = replaying ? static_cast<Clock&>(pacedClock) : realClock;
    KeySource& keys = replaying ? static_cast<KeySource&>(scriptKeys) : liveKeys;
    DialogHost& dialogs = replaying ? static_cast<DialogHost&>(scriptDialogs) : liveDialogs;
    std::unique_ptr<GameRecorder> recorder;
    if (!options.recordPath.empty()) {
        // The recorder wraps whichever set was chosen and the program gets the wrappers, while the
        // script below still feeds the inner clock and keys; a replay can therefore be recorded
        // again.
        recorder = std::make_unique<GameRecorder>(clock, keys, dialogs);
    }

    Program program(ProgramAdapters{recorder ? recorder->clock() : clock, recorder ? recorder->keys() : keys, window,
        recorder ? recorder->dialogs() : dialogs, settings, browser, music, &effects, nullptr, &http});
    program.languageOverride = options.language;
    if (recorder) {
        // Captured by reference, which holds because recorder is declared before program and so
        // outlives it.
        program.onCommandPumped = [&recorder](std::uint16_t command) { recorder->commandPumped(command); };
    }
    program.startUp();
    const ServiceHosts& hosts = program.links().hosts();
    browser.setAllowedHosts({hosts.redirect.host, hosts.webSite.host, hosts.scoreServer.host});
    if (options.fullScreen && program.window()) {
        program.window()->fullScreenRequested = true;
    }
    int status = 0;
    // Frames count from 0, so --frames 3 runs frames 0, 1 and 2, and --frames 0 starts up and
    // shuts down without an iteration.
    for (std::uint32_t frame = 0; program.running() && (!options.frames || frame < *options.frames); ++frame) {
        if (replaying) {
            // The script acts ahead of the iteration, so its input for a frame is in place when
            // that frame runs. Its window events go into the real window's queue.
            script.apply(frame, pacedClock, scriptKeys, [&window](const WindowEvent& event) { window.queue(event); });
        }
        if (recorder) {
            recorder->beginIteration(frame);
        }
        program.iterate();
        if (recorder) {
            recorder->endIteration();
        }
        if (frame == 0) {
            // The installed icon, for window systems that take it from the
            // window; looking it up in the icon theme takes a while, so it
            // comes after the first frame is on the screen.
            QApplication::setWindowIcon(QIcon::fromTheme(QString::fromLatin1(DesktopId)));
        }
        for (const auto& shot : options.screenshots) {
            // Compared after the iteration, so K = 0 shows the first frame, and a K the run does
            // not reach writes nothing. A failed save sets the exit code to 1 but lets the run go
            // on.
            if (shot.frame == frame && !window.window()->grab().save(QString::fromStdString(shot.path), "PNG")) {
                std::cerr << "velsker-vidurezar: cannot write the screenshot " << shot.path << '\n';
                status = 1;
            }
        }
    }
    program.shutDown();

    if (recorder) {
        std::ofstream file(options.recordPath, std::ios::binary | std::ios::trunc);
        file << recorder->text();
        // Flushing here brings a late write error, such as a full disk, to light; left to the
        // destructor it would go unnoticed. A file that could not be opened fails this test too.
        if (!file.flush()) {
            std::cerr << "velsker-vidurezar: cannot write the recording " << options.recordPath << '\n';
            return 1;
        }
    }
    return status;
}

} // namespace velsker
