#pragma once
// The name of a resource or file: either a 16-bit resource identifier or a
// text, which names a file (or an entry of the resource pack).

#include <cstdint>
#include <string>

namespace velsker {

class ResourceName {
public:
    ResourceName(int id)
        : id_(static_cast<std::uint16_t>(id))
        , isId_(true)
    {
    }
    ResourceName(const char* text)
        : text_(text ? text : "")
    {
    }
    ResourceName(std::string text)
        : text_(std::move(text))
    {
    }

    bool isId() const { return isId_; }
    std::uint16_t id() const { return id_; }
    const std::string& text() const { return text_; }

    // The name as an entry of a pack: the text, or "#" and the decimal
    // identifier, the customary way to write an identifier as a name.
    std::string packName() const
    {
        if (!isId_)
            return text_;
        std::string name(1, '#');
        name += std::to_string(id_);
        return name;
    }

private:
    std::string text_;
    std::uint16_t id_ = 0;
    bool isId_ = false;
};

} // namespace velsker
