#pragma once
// Every value the program keeps between runs, in one table: the key path it
// lives under, its name, its type, its default and what it means. Code names
// a value through its entry (settings::Language.name), never by a string of
// its own, and docs/settings.md shows the same table, which a test holds to
// this one.
//
// The program's own key is "SOFTWARE\vembo\" and the product name with its
// spaces made '_'; the computer's identifier has a key of its own beside it.

#include "platform/SettingsStore.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace velsker::settings {

inline constexpr std::string_view GameKeyPath = "SOFTWARE\\vembo\\Velsker_Vidurezar";
inline constexpr std::string_view ComputerKeyPath = "SOFTWARE\\vembo\\ComputerID";

struct Setting {
    std::string_view keyPath;
    std::string_view name;
    SettingType type = SettingType::Number;
    // What an absent value stands for, as the documentation shows it: a
    // number's decimal digits, a text, or "none" when nothing takes its place
    // but what the meaning says.
    std::string_view defaultValue;
    std::string_view meaning;

    // The default of a number, or 0 when it is not a number.
    constexpr std::uint32_t defaultNumber() const
    {
        std::uint32_t n = 0;
        for (const char c : defaultValue) {
            if (c < '0' || c > '9') {
                return 0;
            }
            n = n * 10 + static_cast<std::uint32_t>(c - '0');
        }
        return n;
    }
};

inline constexpr Setting Language{GameKeyPath, "language", SettingType::Number, "0", "0 German, 1 English"};
inline constexpr Setting PlayTime{
    GameKeyPath, "time", SettingType::Number, "0", "play time summed over all runs, in milliseconds"};
inline constexpr Setting LastLogin{
    GameKeyPath, "lastLogin", SettingType::Text, "none", "the login name last used to send a score"};
inline constexpr Setting Soundfont{GameKeyPath, "soundfont", SettingType::Text, "none",
    "the soundfont for the tune (a path); absent: /usr/share/sounds/sf2/TimGM6mb.sf2, the small soundfont the "
    "tune is balanced on, or the system's General MIDI soundfont when that is missing"};
inline constexpr Setting Scale{GameKeyPath, "scale", SettingType::Number, "0",
    "the windowed picture's scale, 1 to 8, reduced to what fits the screen; absent or 0: the largest taking at most 60 "
    "% of the screen"};
inline constexpr Setting RedirectHost{GameKeyPath, "redirectHost", SettingType::Text, "127.0.0.1:8073",
    "the redirect service's host: name, name:port or https://name[:port]"};
inline constexpr Setting WebSiteHost{GameKeyPath, "webSiteHost", SettingType::Text, "127.0.0.1:8073",
    "the web site's host: name, name:port or https://name[:port]"};
inline constexpr Setting ScoreServerHost{GameKeyPath, "scoreServerHost", SettingType::Text, "127.0.0.1:8073",
    "the score server's host: name, name:port or https://name[:port]"};
inline constexpr Setting ConnectTimeout{GameKeyPath, "connectTimeout", SettingType::Number, "5000",
    "how long a request may take to connect, in milliseconds (at most 60000)"};
inline constexpr Setting RequestTimeout{GameKeyPath, "requestTimeout", SettingType::Number, "20000",
    "how long a request may take in all, in milliseconds (at most 60000)"};
inline constexpr Setting ReportFieldKey{GameKeyPath, "fieldKey", SettingType::Text, "VvBar73!",
    "the 8-byte key of the score report's scrambling and check values, shared with the score service "
    "(docs/score-protocol.md)"};
inline constexpr Setting ComputerId{
    ComputerKeyPath, "ID", SettingType::Binary, "none", "16 bytes that identify the computer, made at random once"};

inline constexpr std::array All{Language, PlayTime, LastLogin, Soundfont, Scale, RedirectHost, WebSiteHost,
    ScoreServerHost, ConnectTimeout, RequestTimeout, ReportFieldKey, ComputerId};

} // namespace velsker::settings
