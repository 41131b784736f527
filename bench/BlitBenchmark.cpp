// The blitter against SDL2's RLE blitter, on the program's own sprites at
// their real sizes, and on a whole frame of play: the background, 24 guests,
// 10 glasses, the bartender, 6 mugs and 4 digits. Both draw the same pixels
// into a 420 x 300 8-bit picture; SDL's surfaces are 8-bit with colour key
// 253 and RLE acceleration on. After the runs it prints the ratio of each
// pair, SDL's time over ours (above 1: ours is faster), and the number of
// allocations our blits made: below the console's table, or on the error
// stream with --benchmark_format=json or csv. --benchmark_out works as in
// any Google Benchmark program.

#include "graphics/FrameSet.h"
#include "graphics/Image.h"
#include "graphics/Palette.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<std::uint64_t> allocations{0};
std::uint64_t oursAllocations = 0; // made inside our timed loops

} // namespace

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using namespace velsker;

struct Placed {
    const Image* image;
    int x;
    int y;
};

struct SdlSurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SdlSurfaceFree>;

// Everything both blitters draw, loaded once.
struct Scenery {
    Image background{256};
    Image mug{257};
    FrameSet people; // bartender poses and glasses
    FrameSet guests;
    FrameSet digits;
    Image target;
    std::vector<Placed> frame;

    SDL_Palette* palette = nullptr;
    Surface sdlTarget;
    std::map<const Image*, Surface> surfaces;

    Scenery()
    {
        people.load(282);
        guests.load(283);
        digits.load(280);
        target.create(420, 300);

        // A busy moment of play: guests on the four counters, glasses on
        // their way, the bartender at his tap, the warnings and the score.
        frame.push_back({&background, 0, 0});
        for (int i = 0; i < 24; ++i) {
            const int lane = i % 4;
            frame.push_back(
                {guests.frameAt(static_cast<std::uint16_t>(i % 15)), 10 + lane * 12 + (i / 4) * 40, 18 + lane * 62});
        }
        for (int i = 0; i < 10; ++i) {
            const int lane = i % 4;
            frame.push_back(
                {people.frameAt(static_cast<std::uint16_t>(5 + i % 2)), 60 + lane * 12 + i * 22, 50 + lane * 62});
        }
        frame.push_back({people.frameAt(1), 330, 120});
        for (int i = 0; i < 6; ++i)
            frame.push_back({&mug, 350 + 21 * i, 264});
        for (int i = 0; i < 4; ++i)
            frame.push_back({digits.frameAt(static_cast<std::uint16_t>(i + 1)), 350 + 13 * i, 284});

        Palette colours;
        colours.loadFromBitmap(139);
        palette = SDL_AllocPalette(256);
        std::vector<SDL_Color> sdlColours;
        for (const PaletteEntry& e : colours.entries())
            sdlColours.push_back({e.red, e.green, e.blue, 255});
        SDL_SetPaletteColors(palette, sdlColours.data(), 0, 256);
        sdlTarget = newSurface(420, 300);
        for (const Placed& p : frame)
            surfaceFor(*p.image);
    }

    ~Scenery()
    {
        surfaces.clear();
        sdlTarget.reset();
        SDL_FreePalette(palette);
    }

    Surface newSurface(int w, int h)
    {
        Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8));
        if (!s) {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            std::exit(1);
        }
        SDL_SetSurfacePalette(s.get(), palette);
        return s;
    }

    SDL_Surface* surfaceFor(const Image& image)
    {
        auto& slot = surfaces[&image];
        if (!slot) {
            slot = newSurface(image.width(), image.height());
            for (int r = 0; r < image.height(); ++r)
                std::memcpy(static_cast<std::uint8_t*>(slot->pixels) + r * slot->pitch, image.row(r),
                    static_cast<std::size_t>(image.width()));
            SDL_SetColorKey(slot.get(), SDL_TRUE, TransparentIndex);
            SDL_SetSurfaceRLE(slot.get(), 1);
            SDL_Rect at{0, 0, 0, 0};
            SDL_BlitSurface(slot.get(), nullptr, sdlTarget.get(), &at); // encodes the runs once
        }
        return slot.get();
    }
};

Scenery& scenery()
{
    static Scenery s;
    return s;
}

void drawOurs(const std::vector<Placed>& items, benchmark::State& state)
{
    Scenery& s = scenery();
    const std::uint64_t before = allocations.load();
    for (auto _ : state) {
        for (const Placed& p : items)
            s.target.blit(*p.image, p.x, p.y);
        benchmark::DoNotOptimize(s.target.pixels().bytes());
        benchmark::ClobberMemory();
    }
    oursAllocations += allocations.load() - before;
}

void drawSdl(const std::vector<Placed>& items, benchmark::State& state)
{
    Scenery& s = scenery();
    std::vector<std::pair<SDL_Surface*, SDL_Rect>> calls;
    for (const Placed& p : items)
        calls.push_back({s.surfaceFor(*p.image), SDL_Rect{p.x, p.y, 0, 0}});
    for (auto _ : state) {
        for (auto& [surface, rect] : calls) {
            SDL_Rect at = rect; // SDL writes the clipped rectangle back
            SDL_BlitSurface(surface, nullptr, s.sdlTarget.get(), &at);
        }
        benchmark::DoNotOptimize(s.sdlTarget->pixels);
        benchmark::ClobberMemory();
    }
}

std::vector<Placed> one(const Image& image, int x, int y)
{
    return {{&image, x, y}};
}

// The single sprites, placed fully inside the picture.
const Image& guest()
{
    return *scenery().guests.frameAt(3);
}
const Image& bartender()
{
    return *scenery().people.frameAt(1);
}
const Image& glass()
{
    return *scenery().people.frameAt(5);
}

void BM_Guest_Ours(benchmark::State& s)
{
    drawOurs(one(guest(), 100, 60), s);
}
void BM_Guest_SdlRle(benchmark::State& s)
{
    drawSdl(one(guest(), 100, 60), s);
}
void BM_Bartender_Ours(benchmark::State& s)
{
    drawOurs(one(bartender(), 300, 100), s);
}
void BM_Bartender_SdlRle(benchmark::State& s)
{
    drawSdl(one(bartender(), 300, 100), s);
}
void BM_Glass_Ours(benchmark::State& s)
{
    drawOurs(one(glass(), 200, 80), s);
}
void BM_Glass_SdlRle(benchmark::State& s)
{
    drawSdl(one(glass(), 200, 80), s);
}
void BM_Mug_Ours(benchmark::State& s)
{
    drawOurs(one(scenery().mug, 350, 264), s);
}
void BM_Mug_SdlRle(benchmark::State& s)
{
    drawSdl(one(scenery().mug, 350, 264), s);
}
void BM_Background_Ours(benchmark::State& s)
{
    drawOurs(one(scenery().background, 0, 0), s);
}
void BM_Background_SdlRle(benchmark::State& s)
{
    drawSdl(one(scenery().background, 0, 0), s);
}
void BM_WholeFrame_Ours(benchmark::State& s)
{
    drawOurs(scenery().frame, s);
}
void BM_WholeFrame_SdlRle(benchmark::State& s)
{
    drawSdl(scenery().frame, s);
}

BENCHMARK(BM_Guest_Ours);
BENCHMARK(BM_Guest_SdlRle);
BENCHMARK(BM_Bartender_Ours);
BENCHMARK(BM_Bartender_SdlRle);
BENCHMARK(BM_Glass_Ours);
BENCHMARK(BM_Glass_SdlRle);
BENCHMARK(BM_Mug_Ours);
BENCHMARK(BM_Mug_SdlRle);
BENCHMARK(BM_Background_Ours);
BENCHMARK(BM_Background_SdlRle);
BENCHMARK(BM_WholeFrame_Ours);
BENCHMARK(BM_WholeFrame_SdlRle);

// Hands every report to the reporter --benchmark_format asks for, and keeps
// each case's time for the ratio table printed after the runs.
class RatioReporter : public benchmark::BenchmarkReporter {
public:
    RatioReporter()
        : display_(benchmark::CreateDefaultDisplayReporter())
    {
    }

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        display_->ReportRuns(runs);
        // With repetitions the median stands for the case, else the one run.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override { display_->Finalize(); }

    // SDL's time over ours for each pair, below the console's table, or on
    // the error stream when the display is JSON or CSV, which must stay
    // readable by other programs.
    void printRatios() const
    {
        std::FILE* out = dynamic_cast<benchmark::ConsoleReporter*>(display_.get()) ? stdout : stderr;
        std::fflush(stdout);
        std::fprintf(out, "\n%-14s %12s %12s %8s\n", "case", "ours (ns)", "SDL RLE (ns)", "ratio");
        for (const auto& [name, ours] : times_) {
            const auto cut = name.rfind("_Ours");
            if (cut == std::string::npos)
                continue;
            const std::string base = name.substr(0, cut);
            const auto sdl = times_.find(base + "_SdlRle");
            if (sdl != times_.end() && ours > 0)
                std::fprintf(
                    out, "%-14s %12.1f %12.1f %7.2fx\n", base.substr(3).c_str(), ours, sdl->second, sdl->second / ours);
        }
        std::fprintf(
            out, "allocations made while our blits ran: %llu\n", static_cast<unsigned long long>(oursAllocations));
    }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    scenery();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
