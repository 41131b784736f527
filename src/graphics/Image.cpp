#include "graphics/Image.h"

#include "graphics/Bitmap.h"
#include "graphics/Blitter.h"
#include "graphics/DataStream.h"
#include "graphics/HgfFormat.h"
#include "graphics/WideBlocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace velsker {

namespace {

Image*& backBufferSlot()
{
    static Image* slot = nullptr;
    return slot;
}

} // namespace

Image::Image()
{
    create(16, 16);
}

Image::Image(const ResourceName& name)
{
    load(name);
}

Image::~Image() = default;

Image& Image::backBuffer()
{
    static Image fallback;
    Image* image = backBufferSlot();
    return image ? *image : fallback;
}

void Image::setBackBuffer(Image* image)
{
    backBufferSlot() = image;
}

void Image::dropDerived()
{
    for (auto& mask : masks_)
        mask.reset();
    runs_.reset();
}

void Image::setSize(std::int32_t width, std::int32_t height)
{
    hotspot_ = {width / 2, height / 2};
    collisionBox_ = {0, 0, width - 1, height - 1};
}

void Image::create(std::int32_t width, std::int32_t height)
{
    dropDerived();
    // New pixels are cleared to 0 so that a picture whose data ends early
    // always shows the same.
    pixels_.allocate(width, height, true);
    setSize(pixels_.width(), pixels_.height());
    hasTransparency_ = false;
}

void Image::attachPixels(std::uint8_t* bytes, std::int32_t width, std::int32_t height)
{
    pixels_.attach(bytes, width, height);
}

bool Image::readFrame(DataStream& stream)
{
    const std::uint32_t start = stream.position();
    if (!stream.matchString(hgf::Tag))
        return false;
    const auto fail = [&] {
        stream.seek(start);
        return false;
    };
    if (stream.remaining() < 5) // sizes and the escape byte
        return fail();
    const std::uint16_t width = stream.readU16BE();
    const std::uint16_t height = stream.readU16BE();
    const std::uint64_t total = static_cast<std::uint64_t>(width) * height;
    // A size the data cannot fill, or beyond any picture, is refused before
    // anything is allocated.
    if (total > hgf::MaxPixels || total > hgf::maxPixelsFrom(stream.remaining()))
        return fail();

    create(width, height);
    const hgf::DecodeResult result = hgf::decode(stream.remainingBytes(), {pixels_.bytes(), pixels_.size()});
    stream.skip(result.consumed);
    scanTransparency();
    return true;
}

bool Image::load(const ResourceName& name)
{
    {
        DataStream stream;
        if (stream.open(name) && readFrame(stream))
            return true;
    }
    return loadBitmap(name);
}

bool Image::loadBitmap(const ResourceName& name)
{
    const std::optional<Bitmap> bitmap = velsker::loadBitmap(name);
    if (!bitmap || bitmap->truncated)
        return false;
    create(bitmap->width, bitmap->height);
    if (pixels_.size() != 0 && bitmap->pixels.size() == pixels_.size())
        std::memcpy(pixels_.bytes(), bitmap->pixels.data(), pixels_.size());
    scanTransparency();
    return true;
}

void Image::scanTransparency()
{
    hasTransparency_ = false;
    if (!pixels_.bytes())
        return;
    for (std::int32_t r = 0; r < height() && !hasTransparency_; ++r) {
        const std::uint8_t* row = pixels_.row(r);
        hasTransparency_ = std::memchr(row, TransparentIndex, static_cast<std::size_t>(width())) != nullptr;
    }
}

void Image::buildRunTable(std::int32_t blockSize)
{
    runs_.reset();
    const std::int32_t w = width(), h = height();
    if (!pixels_.bytes() || w <= 0 || h <= 0)
        return;

    // One pass to count, one to fill: a row alternates transparent and
    // opaque stretches, starting with a transparent one that may be empty.
    const auto walk = [&](auto&& emit) {
        for (std::int32_t r = 0; r < h; ++r) {
            const std::uint8_t* row = pixels_.row(r);
            std::int32_t x = 0;
            bool transparent = true;
            while (x < w) {
                std::int32_t end = x;
                while (end < w && (row[end] == TransparentIndex) == transparent)
                    ++end;
                emit(static_cast<std::uint32_t>(end - x));
                x = end;
                transparent = !transparent;
            }
        }
    };
    std::uint64_t count = 0;
    walk([&](std::uint32_t) { ++count; });
    if (count > static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) / 4)
        return;
    auto table = std::make_unique<RunTable>();
    table->runs.reserve(static_cast<std::size_t>(count));
    walk([&](std::uint32_t length) { table->runs.push_back(length); });

    // The widest block the processor has that the image and the caller allow.
    std::int32_t size = std::min(blockSize > 0 ? blockSize : 64, widestBlock());
    while (size > 16 && w < size)
        size /= 2;
    table->blockSize = size;
    const std::int32_t blocks = (w + size - 1) / size;
    const bool windows = size <= 32 && w >= size && w <= 65535;
    const bool spans = size == 64 && w >= size && blocks <= 255;
    if (windows)
        table->windows.resize(static_cast<std::size_t>(h));
    if (spans)
        table->rows.resize(static_cast<std::size_t>(h));
    for (std::int32_t r = 0; r < h && (windows || spans); ++r) {
        const std::uint8_t* row = pixels_.row(r);
        std::int32_t left = 0, right = w; // first opaque pixel, one past the last
        while (left < w && row[left] == TransparentIndex)
            ++left;
        while (right > left && row[right - 1] == TransparentIndex)
            --right;
        if (left >= right)
            continue;
        if (windows) {
            // A short window grows to the right, or to the left at the row's end.
            const std::int32_t length = std::max(right - left, size);
            left = std::min(left, w - length);
            table->windows[static_cast<std::size_t>(r)] = {
                static_cast<std::uint16_t>(left), static_cast<std::uint16_t>(length)};
        } else {
            // A pixel past the full blocks is in the last block.
            const std::int32_t first = left / size;
            const std::int32_t end = (right - 1) / size + 1;
            table->rows[static_cast<std::size_t>(r)] = {
                static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(end)};
        }
    }
    runs_ = std::move(table);
}

void Image::buildCollisionMasks()
{
    const std::int32_t w = width(), h = height();
    const std::int32_t rowBytes = (w + 7) / 8 + 1;
    for (int shift = 0; shift < 8; ++shift) {
        auto mask = std::make_unique<PixelBuffer>();
        mask->allocate(rowBytes, h, true);
        masks_[static_cast<std::size_t>(shift)] = std::move(mask);
    }
    // Each row is packed once into opaque bits, pixel k at bit k % 8 of
    // byte k / 8; the mask for a shift s holds pixel s + k at bit k, which
    // is the packed row moved right by s bits across its bytes.
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(rowBytes) + 1);
    for (std::int32_t r = 0; r < h && masks_[0]->bytes(); ++r) {
        const std::uint8_t* row = pixels_.row(r);
        std::fill(packed.begin(), packed.end(), std::uint8_t{0});
        for (std::int32_t k = 0; k < w; ++k)
            if (row[k] != TransparentIndex)
                packed[static_cast<std::size_t>(k / 8)] |= static_cast<std::uint8_t>(1u << (k % 8));
        for (int shift = 0; shift < 8; ++shift) {
            std::uint8_t* bits = masks_[static_cast<std::size_t>(shift)]->row(r);
            for (std::int32_t j = 0; j < rowBytes; ++j) {
                const auto low = static_cast<unsigned>(packed[static_cast<std::size_t>(j)]);
                const auto high = static_cast<unsigned>(packed[static_cast<std::size_t>(j) + 1]);
                bits[j] = static_cast<std::uint8_t>((low >> shift) | (high << (8 - shift)));
            }
        }
    }
}

void Image::blit(const Image& source, std::int32_t x, std::int32_t y)
{
    if (!source.pixels_.bytes() || !pixels_.bytes())
        return;
    BlitArea area;
    if (!clipBlit(*this, source, x, y, area))
        return;
    if (!source.hasTransparency_)
        blitOpaque(*this, source, x, y, area);
    else if (source.runs_ && x >= 0 && static_cast<std::int64_t>(x) + source.width() <= width() && y >= 0)
        blitRuns(*this, source, x, y, area);
    else
        blitKeyed(*this, source, x, y, area);
}

void Image::drawToBackBuffer(std::int32_t x, std::int32_t y) const
{
    backBuffer().blit(*this, x, y);
}

} // namespace velsker
