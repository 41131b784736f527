// The sound's cost: seconds of the tune with the effects mixed in, rendered
// as the audio callback renders them, against the process's whole CPU time
// (the synthesiser's helper threads included), the process idling after the
// soundfont loaded, and the soundfont's load time.

#include "music/MidiPlayer.h"
#include "music/TunePresets.h"
#include "platform/ResourceTable.h"
#include "ports/sdl/FluidMidiOutput.h"
#include "ports/sdl/SdlAudioDevice.h"
#include "ports/sdl/SdlEffects.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace velsker {
namespace {

const char* soundfontChoice()
{
    return std::getenv("VELSKER_SOUNDFONT") ? std::getenv("VELSKER_SOUNDFONT") : "";
}

std::span<const std::uint8_t> tune()
{
    return findEmbeddedResource(ResourceType::RcData, 239)->bytes();
}

// User and system time of the whole process, in seconds.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Rig {
    Rig()
    {
        midi.waitUntilLoaded();
        device.setSources(&midi, &effects);
        player.load(tune());
        player.play();
    }
    ~Rig() { device.setSources(nullptr, nullptr); }

    SdlAudioDevice device;
    // As the game loads it: cut down to the tune's presets.
    FluidMidiOutput midi{&device, device.rate(), soundfontChoice(), TunePresets::ofFile(tune())};
    EffectPlayer effects = sdlEffectPlayer(device);
    MidiPlayer player{midi};
};

Rig& rig()
{
    static Rig instance;
    return instance;
}

// One iteration: one second of music, an effect every half second.
void BM_MusicWithEffects(benchmark::State& state)
{
    Rig& r = rig();
    if (r.midi.soundfont().empty()) {
        state.SkipWithError("no soundfont");
        return;
    }
    constexpr int Chunk = 1024;
    std::vector<float> buffer(Chunk * 2);
    const int second = r.device.rate();
    const double before = processSeconds();
    std::uint16_t effect = EffectPlayer::FirstWave;
    for (auto _ : state) {
        for (int done = 0; done < second; done += Chunk) {
            if (done % (second / 2) < Chunk) {
                r.effects.play(effect);
                effect =
                    effect == EffectPlayer::LastWave ? EffectPlayer::FirstWave : static_cast<std::uint16_t>(effect + 1);
            }
            r.device.mix(buffer.data(), Chunk);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    const double audioSeconds = static_cast<double>(state.iterations());
    state.counters["process_cpu_percent_of_a_core"] = (processSeconds() - before) / audioSeconds * 100.0;
    state.SetLabel(r.midi.soundfont());
}
BENCHMARK(BM_MusicWithEffects)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// The process after the soundfont loaded, doing nothing for a second.
void BM_IdleAfterLoad(benchmark::State& state)
{
    rig();
    const double before = processSeconds();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    state.counters["process_cpu_percent_of_a_core"] =
        (processSeconds() - before) / static_cast<double>(state.iterations()) * 100.0;
}
BENCHMARK(BM_IdleAfterLoad)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The whole soundfont's load, then the load cut down to the tune's
// presets, as the game loads it.
void loadSoundfont(benchmark::State& state, const std::vector<MidiPreset>& presets)
{
    double total = 0;
    for (auto _ : state) {
        FluidMidiOutput midi(nullptr, 48000, soundfontChoice(), presets);
        midi.waitUntilLoaded();
        total += midi.loadMilliseconds();
        state.SetLabel(midi.soundfont() + (midi.cutDown() ? " (the tune's presets)" : ""));
    }
    state.counters["load_ms"] = total / static_cast<double>(state.iterations());
}

void BM_SoundfontLoad(benchmark::State& state)
{
    loadSoundfont(state, {});
}
BENCHMARK(BM_SoundfontLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_SoundfontLoadTunePresets(benchmark::State& state)
{
    loadSoundfont(state, TunePresets::ofFile(tune()));
}
BENCHMARK(BM_SoundfontLoadTunePresets)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace
} // namespace velsker

int main(int argc, char** argv)
{
    // Rendered offline: no sound card needed, none used.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
