#pragma once
// Small pictures and frame sets built in memory for the scene object tests.

#include "graphics/FrameSet.h"
#include "graphics/Image.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace velsker::test {

inline std::unique_ptr<Image> filledImage(std::int32_t width, std::int32_t height, std::uint8_t value)
{
    auto image = std::make_unique<Image>();
    image->create(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            image->row(y)[x] = value;
    image->scanTransparency();
    return image;
}

// count frames of the same size; frame n is filled with firstValue + n.
inline std::unique_ptr<FrameSet> numberedFrames(
    std::int32_t count, std::int32_t width, std::int32_t height, std::uint8_t firstValue = 10)
{
    auto frames = std::make_unique<FrameSet>();
    for (std::int32_t n = 0; n < count; ++n)
        frames->addFrame(filledImage(width, height, static_cast<std::uint8_t>(firstValue + n)));
    return frames;
}

inline std::unique_ptr<FrameSet> singleFrame(std::unique_ptr<Image> image)
{
    auto frames = std::make_unique<FrameSet>();
    frames->addFrame(std::move(image));
    return frames;
}

// The columns of one row of an image at which a run of pixels other than
// background starts, with the value found there.
struct RunStart {
    std::int32_t x = 0;
    std::uint8_t value = 0;
    bool operator==(const RunStart&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const RunStart& run)
    {
        return out << "{x " << run.x << ", value " << int{run.value} << "}";
    }
};

inline std::vector<RunStart> runStarts(const Image& image, std::int32_t y, std::uint8_t background = 0)
{
    std::vector<RunStart> starts;
    std::uint8_t previous = background;
    for (std::int32_t x = 0; x < image.width(); ++x) {
        const std::uint8_t value = image.row(y)[x];
        if (value != background && value != previous)
            starts.push_back({x, value});
        previous = value;
    }
    return starts;
}

} // namespace velsker::test
