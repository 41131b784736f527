// The browser's entry point: the program with the browser's adapters, in
// its own main loop (ASYNCIFY hands the page back to the browser at every
// pacing sleep and while a dialog or a request is waited for).
//
// The page may ask for a replay instead (its test entry point): a script in
// the headless format, played with the headless program's clock, keys,
// dialogs and settings, shown on the page's canvas, its state log kept for
// the page to read.

#include "game/SoundDevice.h"
#include "online/PlainUrlCodec.h"
#include "online/ServiceHosts.h"
#include "online/SystemCalendarClock.h"
#include "online/WebLinks.h"
#include "platform/NullHttpClient.h"
#include "platform/NullMusicControl.h"
#include "platform/NullSoundOutput.h"
#include "ports/headless/DirectorySettingsStore.h"
#include "ports/headless/HeadlessBrowser.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/headless/HeadlessScript.h"
#include "ports/web/WebAudioDevice.h"
#include "ports/web/WebBrowser.h"
#include "ports/web/WebClock.h"
#include "ports/web/WebDialogHost.h"
#include "ports/web/WebHttpClient.h"
#include "ports/web/WebKeySource.h"
#include "ports/web/WebSettingsStore.h"
#include "ports/web/WebSystemInfo.h"
#include "ports/web/WebWindowHost.h"
#include "settings/SettingsKey.h"
#include "settings/SettingsTable.h"
#include "shell/Program.h"
#include "shell/ScriptPlayer.h"
#include "shell/SessionLoop.h"
#include "shell/StateLog.h"
#include "shell/StateLogWriter.h"
#include "shell/TuneMusic.h"
#include "shell/VirtualCalendar.h"
#include "shell/WindowScale.h"
#include "ui/MessageCaptionTable.h"
#include "ui/StringTables.h"

#include <emscripten.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace velsker {

namespace {

// clang-format off
EM_JS(char*, velsker_page_origin_host, (), {
    // The services' default host: the page's own, as ServiceHost reads it.
    const secure = location.protocol === "https:";
    return allocateUTF8((secure ? "https://" : "") + location.host);
});
EM_JS(int, velsker_page_replay_frames, (), {
    return Module.velskerPage.replayFrames();
});
EM_JS(char*, velsker_page_replay_server, (), {
    const server = Module.velskerPage.replayServer();
    return server ? allocateUTF8(server) : 0;
});
EM_JS(int, velsker_page_replay_paced, (), {
    return Module.velskerPage.replayPaced() ? 1 : 0;
});
EM_JS(void, velsker_page_replay_done, (int status), {
    Module.velskerPage.replayDone(status);
});
EM_JS(void, velsker_page_started, (), {
    Module.velskerPage.started();
});
EM_JS(void, velsker_page_ended, (int german), {
    Module.velskerPage.ended(german !== 0);
});
EM_ASYNC_JS(void, velsker_page_yield, (), {
    await Module.velskerClock.yieldToPage();
});
// clang-format on

// Where the page puts a replay's script, and where its state log goes.
constexpr const char* ReplayScript = "/replay/script.txt";
constexpr const char* ReplayStateLog = "/replay/state.log";
constexpr const char* ReplaySettings = "/replay/settings";

// Every so many frames of a replay the page is given back to the browser,
// which paints the canvas meanwhile; through a posted message, as a timer
// of no delay still waits for the browser's floor of some milliseconds.
class PageBreaks : public SessionHook {
public:
    void afterFrame(Program&, std::uint32_t frame) override
    {
        if (frame % 8 == 0) {
            velsker_page_yield();
        }
    }
};

// A replay at the game's own pace, as the desktop's --replay plays: the
// script's clock, and the real time slept as well.
class PacedClock : public HeadlessClock {
public:
    void sleep(std::uint32_t milliseconds) override
    {
        HeadlessClock::sleep(milliseconds);
        emscripten_sleep(milliseconds);
    }
};

// The browser learns the services' hosts, which links it may open, once
// the program has read its settings.
class WebStart : public SessionHook {
public:
    explicit WebStart(WebBrowser& browser)
        : browser_(browser)
    {
    }
    void started(Program& program) override
    {
        const ServiceHosts& hosts = program.links().hosts();
        browser_.setAllowedHosts({hosts.redirect.host, hosts.webSite.host, hosts.scoreServer.host});
    }

private:
    WebBrowser& browser_;
};

// The program the page may ask for its state (tests read it).
Program* liveProgram = nullptr;
std::uint32_t liveFrame = 0;

// Tells the page once the first frame is shown.
class FirstFrame : public SessionHook {
public:
    void afterFrame(Program& program, std::uint32_t frame) override
    {
        liveProgram = &program;
        liveFrame = frame;
        if (frame == 0) {
            velsker_page_started();
        }
    }
};

// Audio that failed when the page started it is told once, in the words
// the start-up probe uses for a system without a sound driver.
class LateAudioFailure : public SessionHook {
public:
    LateAudioFailure(WebAudioDevice& audio, DialogHost& dialogs)
        : audio_(audio)
        , dialogs_(dialogs)
    {
    }
    void afterFrame(Program& program, std::uint32_t) override
    {
        if (!audio_.lateFailure()) {
            return;
        }
        NoDriver none;
        if (const auto failure = SoundDevice(&none).probe()) {
            dialogs_.showMessage(*failure, SoundDevice::ProbeCaption, MessageButtons::Ok,
                messageCaptions(program.application().localizer.language()));
        }
    }

private:
    struct NoDriver : SoundOutput {
        void play(std::uint16_t) override {}
        WaveDeviceError deviceError() override { return WaveDeviceError::NoDriver; }
    };
    WebAudioDevice& audio_;
    DialogHost& dialogs_;
};

SettingValue textValue(const std::string& text)
{
    SettingValue value{SettingType::Text, std::vector<std::uint8_t>(text.begin(), text.end())};
    value.bytes.push_back(0);
    return value;
}

int play()
{
    WebClock clock;
    WebKeySource keys;
    WebWindowHost window;
    WebDialogHost dialogs(clock);
    WebSettingsStore settings;
    char* host = velsker_page_origin_host();
    for (const settings::Setting& setting :
        {settings::RedirectHost, settings::WebSiteHost, settings::ScoreServerHost}) {
        settings.setDefault(setting.keyPath, setting.name, textValue(host));
    }
    std::free(host);
    // The scale chosen at an earlier visit, as the desktop's window starts
    // at it; a stored value that is no scale is none.
    {
        SettingsKey key(settings);
        const std::uint32_t stored = key.open(settings::GameKeyPath) ? key.getNumber(settings::Scale.name) : 0;
        if (stored >= WindowScale::Smallest && stored <= WindowScale::Largest) {
            window.setStoredScale(static_cast<std::int32_t>(stored));
        }
    }
    WebBrowser browser;
    WebAudioDevice audio;
    TuneMusic music(audio.midi());
    EffectPlayer& sound = audio.effects();
    WebHttpClient http;
    SystemCalendarClock calendar;
    PlainUrlCodec urls;
    WebSystemInfo system;

    Program program(ProgramAdapters{.clock = clock,
        .keys = keys,
        .window = window,
        .dialogs = dialogs,
        .settings = settings,
        .browser = browser,
        .music = music,
        .sound = sound,
        .http = http,
        .calendar = calendar,
        .urls = urls,
        .system = system});
    dialogs.setLanguage([&program] { return program.application().localizer.language() == Language::German; });
    SessionLoop loop(program);
    WebStart start(browser);
    loop.add(start);
    FirstFrame first;
    loop.add(first);
    LateAudioFailure lateFailure(audio, dialogs);
    loop.add(lateFailure);
    const int status = loop.run();
    // The program is gone once play returns: the page shows the ended
    // state in the language the game was played in.
    liveProgram = nullptr;
    velsker_page_ended(program.application().localizer.language() == Language::German ? 1 : 0);
    return status;
}

int replay(std::uint32_t frames)
{
    HeadlessScript script;
    if (const auto error = script.load(ReplayScript)) {
        std::cerr << "velsker: " << error->text() << '\n';
        return 2;
    }
    std::ofstream stateLog(ReplayStateLog, std::ios::binary | std::ios::trunc);
    const bool paced = velsker_page_replay_paced() != 0;
    HeadlessClock unpaced;
    PacedClock pacedClock;
    HeadlessClock& clock = paced ? pacedClock : unpaced;
    HeadlessKeySource keys;
    WebWindowHost window;
    HeadlessDialogHost dialogs(clock);
    dialogs.setAnswers(script.answers());
    HeadlessBrowser browser;
    DirectorySettingsStore settings(ReplaySettings);
    NullMusicControl music;
    NullSoundOutput sound;
    // Offline unless the page names a score server, as the headless
    // program is without --score-server.
    WebHttpClient online;
    NullHttpClient offline;
    std::optional<ServiceHost> server;
    if (char* text = velsker_page_replay_server()) {
        server = ServiceHost::parse(text);
        std::free(text);
    }
    HttpClient& http = server ? static_cast<HttpClient&>(online) : offline;
    VirtualCalendar calendar;
    PlainUrlCodec urls;
    WebSystemInfo system;

    Program program(ProgramAdapters{.clock = clock,
        .keys = keys,
        .window = window,
        .dialogs = dialogs,
        .settings = settings,
        .browser = browser,
        .music = music,
        .sound = sound,
        .http = http,
        .calendar = calendar,
        .urls = urls,
        .system = system});
    program.scoreServerOverride = server;
    SessionLoop loop(program);
    FrameLimit limit(frames);
    loop.add(limit);
    ScriptPlayer player(script, clock, keys, [&window](const WindowEvent& event) { window.queue(event); });
    loop.add(player);
    StateLogWriter writer(stateLog, ReplayStateLog, std::cerr, clock, dialogs, browser);
    loop.add(writer);
    PageBreaks breaks;
    if (!paced) {
        loop.add(breaks);
    }
    FirstFrame first;
    loop.add(first);
    const int status = loop.run();
    liveProgram = nullptr;
    return status;
}

} // namespace

} // namespace velsker

// The program's state now, as a line of the state log (without the
// iteration's dialogs, sounds and links); empty before the first frame.
// The page hands it to tests; the caller frees it.
extern "C" EMSCRIPTEN_KEEPALIVE char* velsker_web_state()
{
    std::string line;
    if (velsker::liveProgram) {
        velsker::IterationRecord record;
        record.frame = velsker::liveFrame;
        line = velsker::StateLog::line(*velsker::liveProgram, record);
    }
    char* text = static_cast<char*>(std::malloc(line.size() + 1));
    std::memcpy(text, line.c_str(), line.size() + 1);
    return text;
}

int main()
{
    const int frames = velsker::velsker_page_replay_frames();
    if (frames < 0) {
        return velsker::play();
    }
    const int status = velsker::replay(static_cast<std::uint32_t>(frames));
    velsker::velsker_page_replay_done(status);
    return status;
}
