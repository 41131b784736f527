#pragma once
// Every adapter a program needs, headless: the virtual clock, keys, window,
// scripted dialogs, browser, a settings folder, silent music and sound, no
// network, a calendar that steps a second at every reading, plain web
// addresses and the system's own facts. Tests hand the program adapters()
// and swap single pieces through its arguments.

#include "online/PlainUrlCodec.h"
#include "platform/NullHttpClient.h"
#include "platform/NullMusicControl.h"
#include "platform/NullSoundOutput.h"
#include "ports/headless/DirectorySettingsStore.h"
#include "ports/headless/HeadlessBrowser.h"
#include "ports/headless/HeadlessClock.h"
#include "ports/headless/HeadlessDialogHost.h"
#include "ports/headless/HeadlessKeySource.h"
#include "ports/headless/HeadlessWindowHost.h"
#include "ports/posix/PosixSystemInfo.h"
#include "shell/Program.h"
#include "support/SteppingCalendar.h"

#include <filesystem>

namespace velsker::test {

struct HeadlessAdapters {
    explicit HeadlessAdapters(const std::filesystem::path& settingsDirectory)
        : settings(settingsDirectory)
    {
    }

    ProgramAdapters adapters() { return adapters(clock, keys, dialogs, sound, noNetwork, urls); }
    ProgramAdapters adapters(Clock& clockUsed, KeySource& keysUsed, DialogHost& dialogsUsed, SoundOutput& soundUsed,
        HttpClient& http, const UrlCodec& urlsUsed)
    {
        return {.clock = clockUsed,
            .keys = keysUsed,
            .window = window,
            .dialogs = dialogsUsed,
            .settings = settings,
            .browser = browser,
            .music = music,
            .sound = soundUsed,
            .http = http,
            .calendar = calendar,
            .urls = urlsUsed,
            .system = system};
    }

    HeadlessClock clock;
    HeadlessKeySource keys;
    HeadlessWindowHost window;
    HeadlessDialogHost dialogs{clock};
    HeadlessBrowser browser;
    DirectorySettingsStore settings;
    NullMusicControl music;
    NullSoundOutput sound;
    NullHttpClient noNetwork;
    SteppingCalendar calendar;
    PlainUrlCodec urls;
    PosixSystemInfo system;
};

} // namespace velsker::test
