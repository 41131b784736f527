#include "ports/png/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace velsker {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::int32_t MaxSide = 16384;

} // namespace

std::optional<IndexedPng> readIndexedPng(const std::string& path, std::string& error)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_stdio(&image, file.get())) {
        error = path + ": " + image.message;
        return std::nullopt;
    }
    if (!(image.format & PNG_FORMAT_FLAG_COLORMAP) || image.colormap_entries == 0) {
        png_image_free(&image);
        error = path + ": not an indexed (palette) PNG";
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > MaxSide || image.height > MaxSide) {
        png_image_free(&image);
        error = path + ": unsupported size";
        return std::nullopt;
    }
    IndexedPng png;
    png.width = static_cast<std::int32_t>(image.width);
    png.height = static_cast<std::int32_t>(image.height);
    png.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    std::vector<std::uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
    image.format = PNG_FORMAT_RGB_COLORMAP;
    if (!png_image_finish_read(&image, nullptr, png.pixels.data(), 0, colormap.data())) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return std::nullopt;
    }
    for (std::size_t i = 0; i + 2 < colormap.size() && i / 3 < image.colormap_entries; i += 3)
        png.palette.push_back({colormap[i], colormap[i + 1], colormap[i + 2]});
    return png;
}

bool writeIndexedPng(const std::string& path, const IndexedPng& png, std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(png.width);
    image.height = static_cast<png_uint_32>(png.height);
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = static_cast<png_uint_32>(png.palette.size());
    std::vector<std::uint8_t> colormap;
    for (const auto& c : png.palette)
        colormap.insert(colormap.end(), c.begin(), c.end());
    if (!png_image_write_to_file(&image, path.c_str(), 0, png.pixels.data(), 0, colormap.data())) {
        error = path + ": " + image.message;
        return false;
    }
    return true;
}

} // namespace velsker
