// The present path's colour lookup against a plain per-pixel lookup, for
// widths that do and do not divide into its groups of four, with rows wider
// than the picture on both sides.

#include "ports/qt/IndexedToRgb.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velsker {
namespace {

TEST(IndexedToRgbTest, EveryPixelTakesItsColourAndNothingElseIsWritten)
{
    std::array<QRgb, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = static_cast<QRgb>(0xFF000000u | (i * 0x00010307u));
    }
    constexpr QRgb Untouched = 0x12345678u;
    for (const std::int32_t width : {1, 3, 4, 5, 8, 11, 552}) {
        const std::int32_t height = 3;
        const std::int32_t pitch = width + 5;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch * height));
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        const std::size_t stride = static_cast<std::size_t>(width) + 2;
        std::vector<QRgb> image(stride * height, Untouched);
        indexedToRgb(
            PresentedFrame{pixels.data(), width, height, pitch, nullptr, false, 0, 0}, colours, image.data(), stride);
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < stride; ++x) {
                const QRgb expected = x < static_cast<std::size_t>(width)
                    ? colours[pixels[static_cast<std::size_t>(y * pitch) + x]]
                    : Untouched;
                ASSERT_EQ(image[static_cast<std::size_t>(y) * stride + x], expected)
                    << "width " << width << " at " << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace velsker
