#pragma once
// Writes compact JSON into a string: objects and arrays are opened and
// closed in order, and the writer puts the commas between their members.
// Numbers and texts are written as StateLog writes them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {

class JsonWriter {
public:
    explicit JsonWriter(std::string& out);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // The next member's name, in an object.
    JsonWriter& key(std::string_view name);

    void value(bool flag);
    void value(std::int64_t number);
    void value(float number);
    void value(std::string_view text);
    void null();

private:
    // Writes the comma before a member that is not its container's first.
    void separate();
    void open(char bracket);
    void close(char bracket);

    std::string& out_;
    // For each open container, whether it has a member yet.
    std::vector<bool> started_;
    bool afterKey_ = false;
};

} // namespace velsker
