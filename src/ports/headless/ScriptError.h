#pragma once
// Why a script was refused, and where.

#include <cstdint>
#include <string>

namespace velsker {

struct ScriptError {
    enum class Kind : std::uint8_t { CannotRead, NotARegularFile, TooLarge, Syntax };

    Kind kind = Kind::Syntax;
    // The file; empty for a script parsed from memory.
    std::string path;
    // The line of a syntax error, counted from 1; 0 otherwise.
    std::int32_t line = 0;
    // What is wrong, without the path or the line; the words of the script
    // it quotes are escaped for the terminal.
    std::string message;

    // The whole message for a person, naming the path once:
    // "FILE: line 3: unknown key ...", "cannot read the script FILE: ...";
    // the path's control bytes are escaped too.
    std::string text() const;
};

} // namespace velsker
