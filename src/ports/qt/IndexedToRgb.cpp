#include "ports/qt/IndexedToRgb.h"

#include <cstdint>

namespace velsker {

void indexedToRgb(const PresentedFrame& frame, const std::array<QRgb, 256>& colours, QRgb* out, std::size_t stride)
{
    // As far as the compiler knows, every store into the picture may change
    // what the frame and its bytes hold (bytes may alias anything). So the
    // frame's fields are held in locals, and four indices are read before
    // their four colours are stored: otherwise the width and each index
    // would be read again after every pixel.
    const std::uint8_t* const pixels = frame.pixels;
    const std::int32_t width = frame.width;
    const std::int32_t height = frame.height;
    const std::ptrdiff_t pitch = frame.pitch;
    const QRgb* const table = colours.data();
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* const in = pixels + y * pitch;
        QRgb* const row = out + static_cast<std::size_t>(y) * stride;
        std::int32_t x = 0;
        for (; x + 4 <= width; x += 4) {
            const std::uint8_t a = in[x];
            const std::uint8_t b = in[x + 1];
            const std::uint8_t c = in[x + 2];
            const std::uint8_t d = in[x + 3];
            row[x] = table[a];
            row[x + 1] = table[b];
            row[x + 2] = table[c];
            row[x + 3] = table[d];
        }
        for (; x < width; ++x) {
            row[x] = table[in[x]];
        }
    }
}

} // namespace velsker
