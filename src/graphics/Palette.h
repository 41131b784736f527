#pragma once
// The 256 colours that give meaning to the pixel values of the picture.
// Each fill makes a new platform palette; here that is a handle number, new
// at every fill, by which the presentation notices a change.

#include "graphics/ResourceName.h"

#include <array>
#include <cstdint>

namespace velsker {

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
    bool operator==(const PaletteEntry&) const = default;
};

struct Rgb {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
};

class Palette {
public:
    static constexpr std::uint16_t Version = 0x300;
    static constexpr std::uint16_t EntryCount = 256;
    // Keeps the colour from being merged with another.
    static constexpr std::uint8_t NoCollapse = 4;

    // Entries 0 to 235 a ramp from white to almost black.
    Palette();
    virtual ~Palette() = default;

    // Fills |count| entries (at most 256) from first with a straight ramp,
    // then makes a new platform palette and returns its handle.
    std::uint32_t setGradient(std::int32_t first, std::int32_t count, Rgb from, Rgb to);

    // Fills all 256 entries from the colour table of the named bitmap
    // resource or bitmap file. 0, and nothing changed, when there is none.
    std::uint32_t loadFromBitmap(const ResourceName& name);

    std::uint32_t create();
    std::uint32_t handle() const { return handle_; }

    const std::array<PaletteEntry, EntryCount>& entries() const { return entries_; }
    const PaletteEntry& entry(std::size_t index) const { return entries_[index & 0xFF]; }

private:
    std::array<PaletteEntry, EntryCount> entries_{};
    std::uint32_t handle_ = 0;
};

} // namespace velsker
