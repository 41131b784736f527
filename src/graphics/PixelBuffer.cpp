/*
 * Switches a buffer between owned and viewed bytes: both ways first reset it to empty, then set
 * pointer, size and dimensions, with the pitch equal to the width.
 */
#include "graphics/PixelBuffer.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace velsker {

bool PixelBuffer::allocate(std::int32_t width, std::int32_t height, bool zeroed)
{
    reset();
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit
    // below.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (bytes > MaxBytes)
        return false;
    // A 5 x 0 buffer skips this, succeeds with null bytes and keeps its width of 5.
    if (bytes != 0) {
        // At most MaxBytes, so it fits the size type of every target.
        const auto count = static_cast<std::size_t>(bytes);
        storage_.reset(zeroed ? new (std::nothrow) std::uint8_t[count]() : new (std::nothrow) std::uint8_t[count]);
        if (!storage_)
            return false;
    }
    bytes_ = storage_.get();
    size_ = static_cast<std::uint32_t>(bytes);
    width_ = width;
    height_ = height;
    pitch_ = width;
    return true;
}

void PixelBuffer::attach(std::uint8_t* bytes, std::int32_t width, std::int32_t height)
{
    // Frees any storage owned so far, so bytes must not point into it.
    reset();
    bytes_ = bytes;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pitch_ = width_;
    size_ = static_cast<std::uint32_t>(static_cast<std::uint64_t>(width_) * static_cast<std::uint64_t>(height_));
}

void PixelBuffer::reset()
{
    storage_.reset();
    bytes_ = nullptr;
    size_ = 0;
    width_ = height_ = pitch_ = 0;
}

} // namespace velsker
