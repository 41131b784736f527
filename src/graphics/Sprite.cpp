/*
 * Shows one frame of a frame set at the object's integer position and tests pairs of sprites for
 * collision. setFrame caches the frame's image and hotspot, which drawing and collision then use.
 * Position and frame changes only set moved; the rectangles are recomputed when a collision test
 * asks for them. That test goes from cheap to costly: boxes first, then mask bytes.
 */
#include "graphics/Sprite.h"

#include "graphics/FrameSet.h"
#include "graphics/Image.h"
#include "graphics/PixelBuffer.h"

#include <algorithm>
#include <limits>

namespace velsker {

namespace {

// Sums of 32-bit positions and offsets are formed in 64 bits and held to the 32-bit range here,
// since signed overflow would be undefined.
std::int32_t clampToInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

Sprite::Sprite(FrameSet* frames)
    : frames_(frames)
{
    setFrame(0);
    setPosition(100.0f, 100.0f, 100.0f);
}

void Sprite::setFrame(std::uint16_t index)
{
    if (frames_ == nullptr)
        return;
    frames_->selectFrame(index);
    // The set has a single current frame, so the image is kept here: another sprite selecting a
    // different frame in the same set leaves this pointer alone.
    image_ = frames_->current();
    hotspot_ = image_ != nullptr ? image_->hotspot() : Point{};
    moved = true;
}

void Sprite::draw()
{
    if (!visible || expired || image_ == nullptr || target == nullptr)
        return;
    target->blit(*image_, clampToInt32(std::int64_t{ix()} - hotspot_.x), clampToInt32(std::int64_t{iy()} - hotspot_.y));
}

void Sprite::updateRectangles()
{
    if (!moved)
        return;
    if (image_ != nullptr) {
        // With ix 100, a hotspot x of 16 and a width of 32, left is 84 and the image's inclusive
        // right edge is 84 + 32 - 1 = 115.
        const std::int64_t left = std::int64_t{ix()} - hotspot_.x;
        const std::int64_t top = std::int64_t{iy()} - hotspot_.y;
        const Rect frameBox = image_->collisionBox();
        box_ = {clampToInt32(left + frameBox.left), clampToInt32(top + frameBox.top),
            clampToInt32(left + frameBox.right), clampToInt32(top + frameBox.bottom)};
        imageRect_ = {clampToInt32(left), clampToInt32(top), clampToInt32(left + image_->width() - 1),
            clampToInt32(top + image_->height() - 1)};
    }
    moved = false;
}

bool Sprite::collidesWith(Sprite& other)
{
    updateRectangles();
    other.updateRectangles();
    if (image_ == nullptr || other.image_ == nullptr)
        return false;

    const Rect& a = box_;
    const Rect& b = other.box_;
    // The edges are inclusive, so boxes ending and starting at column 115 do overlap.
    if (b.left > a.right || b.right < a.left || b.top > a.bottom || b.bottom < a.top)
        return false;
    if (!pixelCollision || !other.pixelCollision)
        return true;
    // A frame without masks cannot be compared by pixels, so the box result stands.
    if (!image_->hasCollisionMasks() || !other.image_->hasCollisionMasks())
        return true;
    return masksOverlap(other);
}

// Compares the opaque pixels of both frames where the image rectangles
// overlap. Each side picks the pre-shifted mask that puts the overlap's left
// column on a byte boundary, so the rows can be ANDed byte by byte.
bool Sprite::masksOverlap(const Sprite& other) const
{
    const Rect& ra = imageRect_;
    const Rect& rb = other.imageRect_;
    const std::int64_t left = std::max(ra.left, rb.left);
    const std::int64_t top = std::max(ra.top, rb.top);
    const std::int64_t right = std::min(ra.right, rb.right);
    const std::int64_t bottom = std::min(ra.bottom, rb.bottom);
    std::int64_t rows = bottom - top + 1;
    // Rounded up to whole bytes, one bit per pixel: an overlap 13 pixels wide takes (13 + 7) / 8 =
    // 2 bytes.
    std::int64_t bytes = (right - left + 1 + 7) / 8;
    if (rows < 1 || bytes < 1)
        return false;

    struct Side {
        const PixelBuffer* mask;
        std::int64_t firstRow;
        std::int64_t firstByte;
    };
    auto sideOf = [&](const Sprite& sprite) {
        // The overlap starts at the larger of the two left edges, so shift is never negative. For
        // images starting at 84 and 97 the overlap starts at 97: the first has shift 13, giving
        // mask 5 and first byte 1, and the second has shift 0, giving mask 0 and byte 0.
        const std::int64_t shift = left - sprite.imageRect_.left;
        return Side{sprite.image_->collisionMask(static_cast<int>(shift % 8)), top - sprite.imageRect_.top, shift / 8};
    };
    const Side sa = sideOf(*this);
    const Side sb = sideOf(other);
    if (sa.mask == nullptr || sb.mask == nullptr)
        return true;

    // Masks always cover the overlap; stay inside them should one not.
    for (const Side& side : {sa, sb}) {
        rows = std::min<std::int64_t>(rows, side.mask->height() - side.firstRow);
        bytes = std::min<std::int64_t>(bytes, side.mask->width() - side.firstByte);
    }
    if (rows < 1 || bytes < 1)
        return false;

    for (std::int64_t r = 0; r < rows; ++r) {
        const std::uint8_t* rowA = sa.mask->row(static_cast<std::int32_t>(sa.firstRow + r)) + sa.firstByte;
        const std::uint8_t* rowB = sb.mask->row(static_cast<std::int32_t>(sb.firstRow + r)) + sb.firstByte;
        for (std::int64_t i = 0; i < bytes; ++i) {
            if ((rowA[i] & rowB[i]) != 0)
                return true;
        }
    }
    return false;
}

} // namespace velsker
