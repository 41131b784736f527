// The present path's colour lookup: one frame of 8-bit indices turned into
// 32-bit colours, at the window's picture size and at the full-screen one.

#include "ports/qt/IndexedToRgb.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace velsker;

void BM_IndexedToRgb(benchmark::State& state)
{
    const auto width = static_cast<std::int32_t>(state.range(0));
    const auto height = static_cast<std::int32_t>(state.range(1));
    // The back buffer's rows are wider than the picture, as the game's are.
    const std::int32_t pitch = width + 88;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 97);
    }
    std::array<QRgb, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        colours[i] = static_cast<QRgb>(0xFF000000u | (i * 0x010203u));
    }
    const PresentedFrame frame{pixels.data(), width, height, pitch, nullptr, false, 0, 0};
    std::vector<QRgb> image(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto _ : state) {
        indexedToRgb(frame, colours, image.data(), static_cast<std::size_t>(width));
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_IndexedToRgb)->Args({552, 300})->Args({640, 480});

} // namespace

BENCHMARK_MAIN();
