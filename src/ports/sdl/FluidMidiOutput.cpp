#include "ports/sdl/FluidMidiOutput.h"

#include "audio/SoundfontSubset.h"
#include "ports/sdl/FluidLibrary.h"
#include "ports/sdl/FluidMemoryFile.h"
#include "ports/sdl/SdlAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velsker {

namespace {

// How long the reverb and the released notes ring on after the last voice.
constexpr int TailSeconds = 3;
constexpr double SynthGain = 0.5;
// The tune renders the same with 48 voices as with the library's 256 (the
// layers of each note and the release tails included); 64 keep headroom
// and save the voices' memory.
constexpr int Polyphony = 64;

constexpr int PercussionBank = 128;

// The presets given, with those the synthesiser takes in place of one the
// soundfont lacks: program 0 of the percussion bank for a kit, the same
// program of bank 0 and then bank 0's program 0 for an instrument.
std::vector<MidiPreset> withFallbacks(const std::vector<MidiPreset>& presets)
{
    std::vector<MidiPreset> all = presets;
    for (const MidiPreset& p : presets) {
        if (p.bank == PercussionBank) {
            all.push_back({PercussionBank, 0});
        } else {
            all.push_back({0, p.program});
            all.push_back({0, 0});
        }
    }
    return all;
}

} // namespace

std::string FluidMidiOutput::ownSoundfont()
{
    return "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

std::vector<std::string> FluidMidiOutput::systemSoundfonts()
{
    return {"/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/default-GM.sf2"};
}

FluidMidiOutput::FluidMidiOutput(
    SdlAudioDevice* device, int rate, std::string soundfont, std::vector<MidiPreset> presets)
    : device_(device)
    , rate_(rate)
    , schedule_(rate)
{
    // The library, the synthesiser and the soundfont all come on the
    // loader's thread.
    loader_ = std::thread(
        [this, named = std::move(soundfont), wanted = std::move(presets)] { load(named, withFallbacks(wanted)); });
}

FluidMidiOutput::~FluidMidiOutput()
{
    if (loader_.joinable())
        loader_.join();
    close();
    if (synth_)
        fluid_->deleteSynth(synth_);
    if (settings_)
        fluid_->deleteSettings(settings_);
}

void FluidMidiOutput::load(const std::string& named, const std::vector<MidiPreset>& presets)
{
    const auto start = std::chrono::steady_clock::now();
    const FluidLibrary* fluid = FluidLibrary::get();
    if (fluid) {
        // The soundfont's samples load on this thread alone: OpenMP's team
        // of one thread per core costs about three times the CPU for a load
        // that nobody waits on (the setting is this thread's own).
        if (fluid->setOpenMpThreads)
            fluid->setOpenMpThreads(1);
        // The synthesiser reports through our results, not on the terminal.
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
            fluid->setLogFunction(level, nullptr, nullptr);
        settings_ = fluid->newSettings();
    }
    if (settings_) {
        fluid->setNumber(settings_, "synth.sample-rate", static_cast<double>(rate_));
        fluid->setNumber(settings_, "synth.gain", SynthGain);
        // One thread renders, the audio thread; no worker threads.
        fluid->setInteger(settings_, "synth.cpu-cores", 1);
        fluid->setInteger(settings_, "synth.polyphony", Polyphony);
        // Every call into the synthesiser happens with the device locked
        // or on the audio thread, so its own lock is not needed.
        fluid->setInteger(settings_, "synth.threadsafe-api", 0);
        synth_ = fluid->createSynth(settings_);
    }
    const bool fromMemory = synth_ && !presets.empty() && FluidMemoryFile::addLoader(*fluid, settings_, synth_);
    fluid_ = fluid;
    if (!synth_) {
        loadMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        load_.store(Load::Failed, std::memory_order_release);
        return;
    }
    std::vector<std::string> candidates;
    if (!named.empty()) {
        candidates.push_back(named);
    } else {
        // The small soundfont the tune is balanced on, by its own path: the
        // system's default is whichever GM soundfont has the highest
        // priority, often one many times larger with another balance.
        candidates.push_back(ownSoundfont());
        char* configured = nullptr;
        if (fluid->duplicateText(settings_, "synth.default-soundfont", &configured) == FLUID_OK && configured) {
            candidates.emplace_back(configured);
            fluid->free(configured);
        }
        for (auto& path : systemSoundfonts())
            candidates.push_back(std::move(path));
    }
    for (const std::string& path : candidates) {
        if (loadSoundfont(path, presets, fromMemory)) {
            soundfont_ = path;
#ifdef __GLIBC__
            // The loader's scratch memory goes back to the system, not
            // kept in this thread's arena for the rest of the run.
            malloc_trim(0);
#endif
            loadMilliseconds_ =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            load_.store(Load::Loaded, std::memory_order_release);
            return;
        }
    }
    loadMilliseconds_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    load_.store(Load::Failed, std::memory_order_release);
}

bool FluidMidiOutput::loadSoundfont(const std::string& path, const std::vector<MidiPreset>& presets, bool fromMemory)
{
    if (path.empty() || !fluid_->isSoundfont(path.c_str()))
        return false;
    if (fromMemory) {
        std::optional<std::vector<char>> subset = SoundfontSubset::extract(path, presets);
        if (subset && FluidMemoryFile::load(*fluid_, synth_, path, *subset) != FLUID_FAILED) {
            cutDown_ = true;
            return true;
        }
    }
    return fluid_->loadSoundfont(synth_, path.c_str(), 1) != FLUID_FAILED;
}

void FluidMidiOutput::waitUntilLoaded()
{
    if (loader_.joinable())
        loader_.join();
}

std::string FluidMidiOutput::soundfont() const
{
    return load_.load(std::memory_order_acquire) == Load::Loaded ? soundfont_ : std::string();
}

bool FluidMidiOutput::pending() const
{
    return load_.load(std::memory_order_acquire) == Load::Loading;
}

void FluidMidiOutput::lock()
{
    if (device_)
        device_->lock();
}

void FluidMidiOutput::unlock()
{
    if (device_)
        device_->unlock();
}

bool FluidMidiOutput::open(MidiStreamClient& client)
{
    if (load_.load(std::memory_order_acquire) != Load::Loaded || (device_ && !device_->open()))
        return false;
    lock();
    client_ = &client;
    opened_ = true;
    schedule_.reset();
    unlock();
    return true;
}

bool FluidMidiOutput::setTimeDivision(std::uint16_t division)
{
    if (!opened_)
        return false;
    lock();
    const bool accepted = schedule_.setTimeDivision(division);
    unlock();
    return accepted;
}

void FluidMidiOutput::queue(std::span<const StreamEvent> block)
{
    if (opened_)
        schedule_.queue(block);
}

void FluidMidiOutput::restart()
{
    if (opened_)
        schedule_.restart();
}

bool FluidMidiOutput::silence()
{
    const bool hadBlock = schedule_.drop();
    if (synth_ && load_.load(std::memory_order_acquire) == Load::Loaded)
        fluid_->allNotesOff(synth_, -1);
    return hadBlock;
}

void FluidMidiOutput::stop()
{
    if (!opened_)
        return;
    lock();
    const bool hadBlock = silence();
    unlock();
    // The dropped block counts as done, as a stopped stream returns its
    // buffers; a client that has stopped queues nothing.
    if (hadBlock && client_)
        client_->blockDone();
}

void FluidMidiOutput::close()
{
    if (!opened_)
        return;
    lock();
    silence();
    opened_ = false;
    client_ = nullptr;
    unlock();
}

void FluidMidiOutput::message(int status, int first, int second)
{
    const int channel = status & 0x0F;
    switch (status & 0xF0) {
    case 0x80: fluid_->noteOff(synth_, channel, first); break;
    case 0x90: fluid_->noteOn(synth_, channel, first, second); break;
    case 0xA0: fluid_->keyPressure(synth_, channel, first, second); break;
    case 0xB0: fluid_->controlChange(synth_, channel, first, second); break;
    case 0xC0: fluid_->programChange(synth_, channel, first); break;
    case 0xD0: fluid_->channelPressure(synth_, channel, first); break;
    case 0xE0: fluid_->pitchBend(synth_, channel, first | second << 7); break;
    default: break;
    }
}

void FluidMidiOutput::renderFrames(float* stereo, int frames)
{
    if (frames <= 0)
        return;
    if (fluid_->activeVoices(synth_) > 0) {
        quietFrames_ = 0;
    } else if (quietFrames_ > static_cast<std::int64_t>(TailSeconds) * rate_) {
        // Nothing sounds and the reverb has died away: no need to run it.
        std::fill(stereo, stereo + 2 * frames, 0.0f);
        return;
    }
    quietFrames_ += frames;
    fluid_->writeFloat(synth_, frames, stereo, 0, 2, stereo, 1, 2);
}

void FluidMidiOutput::render(float* stereo, int frames, bool replace)
{
    // The music comes first in the mix and always writes its frames.
    static_cast<void>(replace);
    if (load_.load(std::memory_order_acquire) != Load::Loaded) {
        std::fill(stereo, stereo + 2 * frames, 0.0f);
        return;
    }
    schedule_.render(stereo, frames, *this, client_);
}

} // namespace velsker
