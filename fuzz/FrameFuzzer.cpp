// Reads one hgf/rle frame from arbitrary bytes.
#include "graphics/DataStream.h"
#include "graphics/Image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velsker::DataStream stream;
    stream.openMemory({data, size});
    velsker::Image image;
    if (image.readFrame(stream)) {
        if (static_cast<std::uint64_t>(image.width()) * static_cast<std::uint64_t>(image.height()) !=
                image.pixels().size() ||
            stream.position() > size)
            std::abort();
        image.buildRunTable();
        image.buildCollisionMasks();
    } else if (stream.position() != 0) {
        std::abort(); // a failed read must not move the stream
    }
    return 0;
}
