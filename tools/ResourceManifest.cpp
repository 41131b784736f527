#include "ResourceManifest.h"

#include "StringTableSource.h"
#include "graphics/Bitmap.h"
#include "graphics/DataStream.h"
#include "graphics/HgfFormat.h"
#include "ports/png/PngFile.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

namespace velsker::tools {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::optional<ResourceType> typeNamed(const std::string& name)
{
    if (name == "bitmap")
        return ResourceType::Bitmap;
    if (name == "rcdata")
        return ResourceType::RcData;
    if (name == "wave")
        return ResourceType::Wave;
    return std::nullopt;
}

std::optional<hgf::FrameData> framePng(const std::string& path, std::string& error)
{
    const std::optional<IndexedPng> png = readIndexedPng(path, error);
    if (!png)
        return std::nullopt;
    if (png->width > std::numeric_limits<std::uint16_t>::max() ||
        png->height > std::numeric_limits<std::uint16_t>::max()) {
        error = path + ": too large for the format";
        return std::nullopt;
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(png->width) * static_cast<std::uint64_t>(png->height);
    if (pixels > hgf::MaxPixels) {
        error = path + ": " + std::to_string(png->width) + "x" + std::to_string(png->height) + " is " +
            std::to_string(pixels) + " pixels, more than the " + std::to_string(hgf::MaxPixels) + " a picture may have";
        return std::nullopt;
    }
    return hgf::FrameData{static_cast<std::uint16_t>(png->width), static_cast<std::uint16_t>(png->height), png->pixels};
}

} // namespace

std::optional<std::vector<ManifestEntry>> readManifest(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    const std::string folder = folderOf(path);
    std::vector<ManifestEntry> entries;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (const auto hash = text.find('#'); hash != std::string::npos)
            text.erase(hash);
        std::istringstream words(text);
        std::string id, type, form;
        if (!(words >> id))
            continue;
        ManifestEntry entry;
        entry.line = line;
        const auto where = path + ":" + std::to_string(line) + ": ";
        unsigned long number = 0;
        try {
            number = std::stoul(id);
        } catch (...) {
            number = std::numeric_limits<unsigned long>::max();
        }
        const std::optional<ResourceType> resourceType = (words >> type) ? typeNamed(type) : std::nullopt;
        if (number > std::numeric_limits<std::uint16_t>::max() || !resourceType || !(words >> form)) {
            error = where + "expected ID TYPE FORM SOURCE...";
            return std::nullopt;
        }
        entry.id = static_cast<std::uint16_t>(number);
        entry.type = *resourceType;
        entry.form = form;
        for (std::string source; words >> source;)
            entry.sources.push_back(folder + "/" + source);
        const bool oneSource = form == "single" || form == "palette" || form == "raw";
        const bool twoSources = form == "strings";
        if (form != "frameset" && !oneSource && !twoSources) {
            error = where + "unknown form " + form;
            return std::nullopt;
        }
        if (entry.sources.empty() || (oneSource && entry.sources.size() != 1) ||
            (twoSources && entry.sources.size() != 2)) {
            error = where + "wrong number of sources for " + form;
            return std::nullopt;
        }
        for (const ManifestEntry& other : entries)
            if (other.type == entry.type && other.id == entry.id) {
                error = where + "resource " + id + " listed twice";
                return std::nullopt;
            }
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const ManifestEntry& a, const ManifestEntry& b) {
        return std::pair(a.type, a.id) < std::pair(b.type, b.id);
    });
    return entries;
}

std::optional<std::vector<std::array<std::uint8_t, 3>>> readPaletteText(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    std::vector<std::array<std::uint8_t, 3>> colours(256);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (const auto hash = text.find('#'); hash != std::string::npos)
            text.erase(hash);
        std::istringstream words(text);
        int index = -1;
        std::string hex;
        if (!(words >> index))
            continue;
        words >> hex;
        const bool hexOk = hex.size() == 6 && hex.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        if (index < 0 || index > 255 || !hexOk) {
            error = path + ":" + std::to_string(line) + ": expected INDEX RRGGBB NAME";
            return std::nullopt;
        }
        const unsigned long rgb = std::stoul(hex, nullptr, 16);
        colours[static_cast<std::size_t>(index)] = {
            static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
    }
    return colours;
}

std::optional<std::vector<std::uint8_t>> buildEntry(const ManifestEntry& entry, std::string& error)
{
    if (entry.form == "raw") {
        DataStream file;
        if (!file.openFile(entry.sources[0])) {
            error = "cannot read " + entry.sources[0];
            return std::nullopt;
        }
        const auto bytes = file.allBytes();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
    if (entry.form == "strings")
        return buildStringTableFiles(entry.sources[0], entry.sources[1], error);
    if (entry.form == "palette") {
        const auto colours = readPaletteText(entry.sources[0], error);
        if (!colours)
            return std::nullopt;
        const std::uint8_t pixel = 0;
        return encodeBitmap8(1, 1, {&pixel, 1}, *colours);
    }
    // A frame set counts its frames in 16 bits.
    if (entry.sources.size() > std::numeric_limits<std::uint16_t>::max()) {
        error = std::to_string(entry.sources.size()) + " pictures, more than a frame set may hold (" +
            std::to_string(std::numeric_limits<std::uint16_t>::max()) + ")";
        return std::nullopt;
    }
    std::vector<hgf::FrameData> frames;
    for (const std::string& source : entry.sources) {
        std::optional<hgf::FrameData> frame = framePng(source, error);
        if (!frame)
            return std::nullopt;
        frames.push_back(std::move(*frame));
    }
    if (entry.form == "single")
        return hgf::encodeFrame(frames[0].width, frames[0].height, frames[0].pixels);
    return hgf::encodeFrameSet(frames);
}

std::string embeddedTableSource(
    const std::vector<ManifestEntry>& entries, const std::vector<std::vector<std::uint8_t>>& blobs)
{
    static constexpr const char* TypeNames[] = {"Bitmap", "RcData", "Wave"};
    const auto typeName = [](ResourceType type) {
        return type == ResourceType::Bitmap ? TypeNames[0] : type == ResourceType::RcData ? TypeNames[1] : TypeNames[2];
    };
    std::ostringstream out;
    out << "// Generated by velsker-res embed from the resources manifest; do not edit.\n"
           "#include \"platform/ResourceTable.h\"\n\nnamespace velsker {\n\nnamespace {\n\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out << "alignas(16) const std::uint8_t blob" << i << "[] = {";
        const auto& blob = blobs[i];
        for (std::size_t b = 0; b < blob.size(); ++b)
            out << (b % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(blob[b]) << ",";
        if (blob.empty())
            out << "0";
        out << "\n};\n\n";
    }
    out << "const EmbeddedResource table[] = {\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
        out << "    {ResourceType::" << typeName(entries[i].type) << ", " << entries[i].id << ", blob" << i << ", "
            << blobs[i].size() << "},\n";
    if (entries.empty())
        out << "    {ResourceType::RcData, 0, nullptr, 0},\n";
    out << "};\n\n} // namespace\n\nstd::span<const EmbeddedResource> embeddedResources()\n{\n"
        << "    return std::span<const EmbeddedResource>(table, " << entries.size()
        << ");\n}\n\n} // namespace velsker\n";
    return out.str();
}

} // namespace velsker::tools
