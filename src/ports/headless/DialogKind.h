/*
 * Pairs each dialog kind with its word in scripts; the lookup by name goes through the function
 * that gives the names, so the two directions cannot disagree.
 */
#pragma once
// The kinds of modal dialog, as scripts and the state log name them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velsker {

// DialogAnswer casts its variant's index to this type, so a new kind needs the same place in both.
enum class DialogKind : std::uint8_t { Info, RegisterQuery, Register, SendGame, Message };

inline constexpr std::string_view dialogKindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Info: return "info";
    case DialogKind::RegisterQuery: return "regquery";
    case DialogKind::Register: return "register";
    case DialogKind::SendGame: return "sendgame";
    case DialogKind::Message: return "message";
    }
    return "";
}

inline std::optional<DialogKind> dialogKindFromName(std::string_view name)
{
    for (auto kind : {DialogKind::Info, DialogKind::RegisterQuery, DialogKind::Register, DialogKind::SendGame,
             DialogKind::Message}) {
        if (dialogKindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace velsker
