#pragma once
// How a script answers one modal dialog: per kind, the fields typed into a
// form and the buttons pressed, and how long the dialog stays open.

#include "platform/DialogHost.h"
#include "ports/headless/DialogKind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velsker {

enum class InfoButton : std::uint8_t { Ok };
enum class QuestionButton : std::uint8_t { Yes, No };

// The information dialog has OK as its only button.
struct InfoAnswer {
    bool operator==(const InfoAnswer&) const = default;
};

struct QuestionAnswer {
    QuestionButton button = QuestionButton::No;
    bool operator==(const QuestionAnswer&) const = default;
};

// Fields left absent keep what the form opened with.
struct RegisterAnswer {
    std::optional<std::string> login;
    std::optional<std::string> password;
    std::vector<RegisterButton> buttons; // in the order pressed
    bool operator==(const RegisterAnswer&) const = default;
};

struct SendGameAnswer {
    std::optional<std::string> from;
    std::optional<std::string> to;
    std::vector<SendGameButton> buttons; // in the order pressed
    bool operator==(const SendGameAnswer&) const = default;
};

struct MessageBoxAnswer {
    MessageAnswer button = MessageAnswer::Ok;
    bool operator==(const MessageBoxAnswer&) const = default;
};

struct DialogAnswer {
    // The alternatives stand in the order of DialogKind.
    using Reply = std::variant<InfoAnswer, QuestionAnswer, RegisterAnswer, SendGameAnswer, MessageBoxAnswer>;

    Reply reply;
    std::uint32_t waitMilliseconds = 0;
    // Where the reader found it; 0 for one made in code.
    std::int32_t line = 0;

    DialogKind kind() const { return static_cast<DialogKind>(reply.index()); }
};

} // namespace velsker
