#pragma once
// The list of the program's resources and the sources they are built from,
// one resource a line:
//
//   # comment
//   ID TYPE FORM SOURCE...
//
// TYPE is bitmap, rcdata or wave; FORM is single (one PNG to one hgf/rle
// image), frameset (PNGs to one frame set, in order), palette (a palette
// text to a 1 x 1 bitmap with its 256-entry colour table), raw (a file
// taken as it is) or strings (a string table source and the product
// configuration, in that order, to a Windows-1252 string table; see
// StringTableSource.h). Sources are relative to the manifest's folder.

#include "platform/ResourceTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velsker::tools {

struct ManifestEntry {
    std::uint16_t id = 0;
    ResourceType type = ResourceType::RcData;
    std::string form;
    std::vector<std::string> sources; // full paths
    int line = 0;
};

std::optional<std::vector<ManifestEntry>> readManifest(const std::string& path, std::string& error);

// Palette text: "INDEX RRGGBB NAME" a line, "#" comments; unlisted entries
// are black.
std::optional<std::vector<std::array<std::uint8_t, 3>>> readPaletteText(const std::string& path, std::string& error);

// The stored bytes of one entry.
std::optional<std::vector<std::uint8_t>> buildEntry(const ManifestEntry& entry, std::string& error);

// A C++ source that defines the table of built-in resources.
std::string embeddedTableSource(
    const std::vector<ManifestEntry>& entries, const std::vector<std::vector<std::uint8_t>>& blobs);

} // namespace velsker::tools
