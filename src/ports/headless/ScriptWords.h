#pragma once
// The words of the script format that the reader and the writer share: the
// names of keys and buttons, and the reading of a field's text.

#include "platform/DialogHost.h"
#include "platform/KeySource.h"
#include "ports/headless/DialogAnswer.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velsker {

template <typename T, std::size_t N> using ScriptNames = std::array<std::pair<std::string_view, T>, N>;

// In the order of Key.
inline constexpr ScriptNames<Key, 7> KeyNames{{
    {"left", Key::Left},
    {"right", Key::Right},
    {"up", Key::Up},
    {"down", Key::Down},
    {"space", Key::Space},
    {"enter", Key::Enter},
    {"f1", Key::F1},
}};

inline constexpr ScriptNames<InfoButton, 1> InfoButtonNames{{
    {"ok", InfoButton::Ok},
}};

inline constexpr ScriptNames<QuestionButton, 2> QuestionButtonNames{{
    {"yes", QuestionButton::Yes},
    {"no", QuestionButton::No},
}};

inline constexpr ScriptNames<RegisterButton, 3> RegisterButtonNames{{
    {"ok", RegisterButton::Ok},
    {"cancel", RegisterButton::Cancel},
    {"newuser", RegisterButton::NewUser},
}};

inline constexpr ScriptNames<SendGameButton, 2> SendGameButtonNames{{
    {"send", SendGameButton::Send},
    {"cancel", SendGameButton::Cancel},
}};

inline constexpr ScriptNames<MessageAnswer, 4> MessageButtonNames{{
    {"yes", MessageAnswer::Yes},
    {"no", MessageAnswer::No},
    {"ok", MessageAnswer::Ok},
    {"cancel", MessageAnswer::Cancel},
}};

template <typename T, std::size_t N> constexpr std::string_view scriptName(const ScriptNames<T, N>& names, T value)
{
    for (const auto& [name, v] : names) {
        if (v == value) {
            return name;
        }
    }
    return {};
}

template <typename T, std::size_t N>
constexpr std::optional<T> fromScriptName(const ScriptNames<T, N>& names, std::string_view word)
{
    for (const auto& [name, v] : names) {
        if (name == word) {
            return v;
        }
    }
    return std::nullopt;
}

// A field's text is written with percentEscapeWord (PercentEscapes.h).
// The text of a field's word: every %XX (hex digits in either case) is that
// byte; a '%' not followed by two hex digits stands for itself.
std::string decodeFieldText(std::string_view word);

} // namespace velsker
