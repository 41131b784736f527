#pragma once
// Indexed PNG files on libpng: the editable form of every picture of the
// program, and the headless program's screenshots.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velsker {

struct IndexedPng {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels; // one palette index per pixel, top row first
    std::vector<std::array<std::uint8_t, 3>> palette;
};

// Reads a palette PNG (colour type 3); error says why it could not.
std::optional<IndexedPng> readIndexedPng(const std::string& path, std::string& error);

bool writeIndexedPng(const std::string& path, const IndexedPng& png, std::string& error);

} // namespace velsker
