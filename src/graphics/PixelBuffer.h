#pragma once
// A raster of bytes, row after row, top row first: the pixels of an image,
// or the bits of a collision mask. It either owns its bytes or views bytes
// that someone else keeps (the window's picture memory).

#include <cstdint>
#include <memory>

namespace velsker {

class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;

    // Owned bytes of width x height, contents unset (or zero when asked).
    // Negative sizes count as 0. False, and the buffer empty, when the size
    // is beyond what one picture may hold.
    bool allocate(std::int32_t width, std::int32_t height, bool zeroed = false);
    void attach(std::uint8_t* bytes, std::int32_t width, std::int32_t height);
    void reset();

    std::uint8_t* bytes() { return bytes_; }
    const std::uint8_t* bytes() const { return bytes_; }
    std::uint8_t* row(std::int32_t y) { return bytes_ + static_cast<std::ptrdiff_t>(y) * pitch_; }
    const std::uint8_t* row(std::int32_t y) const { return bytes_ + static_cast<std::ptrdiff_t>(y) * pitch_; }
    std::uint32_t size() const { return size_; }
    bool owned() const { return static_cast<bool>(storage_); }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::int32_t pitch() const { return pitch_; }

    // The largest width x height a buffer may have: 4096 x 4096.
    static constexpr std::uint64_t MaxBytes = std::uint64_t{1} << 24;

private:
    std::unique_ptr<std::uint8_t[]> storage_;
    std::uint8_t* bytes_ = nullptr;
    std::uint32_t size_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::int32_t pitch_ = 0;
};

} // namespace velsker
