/*
 * Appends JSON to a string owned by the caller, keeping one flag per open bracket to decide where
 * commas go.
 */
#include "shell/JsonWriter.h"

#include "shell/StateLog.h"

namespace velsker {

JsonWriter::JsonWriter(std::string& out)
    : out_(out)
{
}

// Runs before each key, value and opening bracket. In {"a":1,"b":2} the key a sets the object's
// flag, 1 only clears afterKey_, and b finds the flag set and writes the comma.
void JsonWriter::separate()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!started_.empty()) {
        if (started_.back()) {
            out_ += ',';
        }
        started_.back() = true;
    }
}

void JsonWriter::open(char bracket)
{
    // Must come before the push, so that the comma is decided by the enclosing container.
    separate();
    out_ += bracket;
    started_.push_back(false);
}

void JsonWriter::close(char bracket)
{
    // Needs an open bracket: popping an empty stack is undefined.
    started_.pop_back();
    out_ += bracket;
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

JsonWriter& JsonWriter::key(std::string_view name)
{
    separate();
    out_ += StateLog::quoted(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
}

void JsonWriter::value(bool flag)
{
    separate();
    out_ += flag ? "true" : "false";
}

void JsonWriter::value(std::int64_t number)
{
    separate();
    out_ += std::to_string(number);
}

void JsonWriter::value(float number)
{
    separate();
    out_ += StateLog::number(number);
}

void JsonWriter::value(std::string_view text)
{
    separate();
    out_ += StateLog::quoted(text);
}

void JsonWriter::null()
{
    separate();
    out_ += "null";
}

} // namespace velsker
