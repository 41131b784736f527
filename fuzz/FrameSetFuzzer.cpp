// Loads a frame set from arbitrary bytes and draws every frame.
#include "graphics/DataStream.h"
#include "graphics/FrameSet.h"
#include "graphics/Image.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velsker::DataStream stream;
    stream.openMemory({data, size});
    velsker::FrameSet set;
    set.loadFrom(stream);
    velsker::Image target;
    target.create(64, 48);
    for (int i = 0; i < set.frameCount(); ++i) {
        const velsker::Image* frame = set.frameAt(static_cast<std::uint16_t>(i));
        // The frame starts left of the target, at x -10 for a width of 20, so blit has to clip it;
        // one taller than 45 rows also runs past the bottom edge.
        target.blit(*frame, -frame->width() / 2, 3);
        target.blit(*frame, 5, 7);
    }
    return 0;
}
