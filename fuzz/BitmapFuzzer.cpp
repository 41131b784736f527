// Parses an arbitrary bitmap file, as the palette and image loaders do.
#include "graphics/Bitmap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bitmap = velsker::parseBitmap({data, size});
    if (bitmap) {
        if (bitmap->colours.size() > 256)
            std::abort();
        if (!bitmap->pixels.empty() &&
            bitmap->pixels.size() != static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height))
            std::abort();
    }
    return 0;
}
