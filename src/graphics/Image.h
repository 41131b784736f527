#pragma once
// An 8-bit palette-indexed raster with a hotspot, drawn by the blitter.
// Palette index 253 is transparent wherever images are drawn.

#include "graphics/Geometry.h"
#include "graphics/PixelBuffer.h"
#include "graphics/ResourceName.h"
#include "graphics/RunTable.h"

#include <array>
#include <cstdint>
#include <memory>

namespace velsker {

class DataStream;

inline constexpr std::uint8_t TransparentIndex = 253;

class Image {
public:
    // A 16 x 16 image with unset pixels.
    Image();
    // An empty image, then load(name); a failed load leaves it empty.
    explicit Image(const ResourceName& name);
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Owned pixels of width x height, contents unset; drops masks and runs.
    void create(std::int32_t width, std::int32_t height);

    // Reads one hgf/rle frame from the named resource or file, or else a
    // bitmap resource or bitmap file of that name.
    bool load(const ResourceName& name);

    // Reads one hgf/rle frame at the stream's position. On success the
    // stream stands just after the frame; on failure it has not moved and
    // the image is unchanged.
    bool readFrame(DataStream& stream);

    // Views pixel memory owned by someone else; hotspot, flags, masks and
    // run table stay as they are.
    void attachPixels(std::uint8_t* bytes, std::int32_t width, std::int32_t height);

    void buildCollisionMasks();
    // blockSize 16, 32 or 64 caps the blocks of the compiled form (wider
    // ones only where the processor has them); 0 picks the widest there is.
    void buildRunTable(std::int32_t blockSize = 0);

    // Draws source with its top-left pixel at (x, y), clipped to this image;
    // pixels of value 253 leave this image as it was.
    void blit(const Image& source, std::int32_t x, std::int32_t y);
    void drawToBackBuffer(std::int32_t x, std::int32_t y) const;

    // Sets hasTransparency from a scan of all pixels.
    void scanTransparency();

    std::int32_t width() const { return pixels_.width(); }
    std::int32_t height() const { return pixels_.height(); }
    std::int32_t pitch() const { return pixels_.pitch(); }
    PixelBuffer& pixels() { return pixels_; }
    const PixelBuffer& pixels() const { return pixels_; }
    std::uint8_t* row(std::int32_t y) { return pixels_.row(y); }
    const std::uint8_t* row(std::int32_t y) const { return pixels_.row(y); }

    Point hotspot() const { return hotspot_; }
    Rect collisionBox() const { return collisionBox_; }
    bool hasTransparency() const { return hasTransparency_; }
    const RunTable* runTable() const { return runs_.get(); }
    // The mask whose bit 0 is pixel shift of each row; null until built.
    const PixelBuffer* collisionMask(int shift) const { return masks_[static_cast<std::size_t>(shift & 7)].get(); }
    bool hasCollisionMasks() const { return masks_[0] != nullptr; }

    // The image that drawToBackBuffer and new scene objects draw into. The
    // application points it at its back buffer; until then it is a 16 x 16
    // image of its own.
    static Image& backBuffer();
    static void setBackBuffer(Image* image);

private:
    void setSize(std::int32_t width, std::int32_t height);
    void dropDerived();
    bool loadBitmap(const ResourceName& name);

    PixelBuffer pixels_;
    Point hotspot_;
    Rect collisionBox_;
    bool hasTransparency_ = false;
    std::array<std::unique_ptr<PixelBuffer>, 8> masks_;
    std::unique_ptr<RunTable> runs_;
};

} // namespace velsker
