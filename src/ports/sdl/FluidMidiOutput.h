#pragma once
// The MIDI stream output on a FluidSynth synthesiser, rendered inside the
// audio callback: one queued block of stream events at a time, played with
// sample-accurate timing by the stream scheduler, each finished block
// reported to the client from the audio thread, where the client queues
// the next one.
//
// The soundfont loads on a thread of its own, so the first frame never
// waits for it, and only as much of it as the tune plays; until it is loaded the output is pending, and when none
// can be loaded the stream cannot be opened. Soundfonts are tried in this
// order: the one named by the caller, the small soundfont the tune is
// balanced on, FluidSynth's configured default, then the system's default
// General MIDI soundfonts.
//
// Threads: open, setTimeDivision, restart, stop and close are the main
// thread's; render and the block-done report run on the audio thread.
// queue may come from either, and only stores the block in a slot the
// audio thread takes it from. stop holds the device's lock for the moment
// it takes to drop the block and silence the notes.

#include "audio/AudioSource.h"
#include "audio/StreamScheduler.h"
#include "audio/StreamSynth.h"
#include "platform/MidiOutput.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace velsker {

class SdlAudioDevice;
struct FluidLibrary;

class FluidMidiOutput : public MidiOutput, public AudioSource, private StreamSynth {
public:
    // The soundfont tried first when none is named: the small General MIDI
    // soundfont the tune's band is balanced on.
    static std::string ownSoundfont();
    // The system's default General MIDI soundfonts, in the order tried
    // after it.
    static std::vector<std::string> systemSoundfonts();

    // Starts loading the soundfont: the named one, or the defaults when
    // the name is empty. rate is the device's sample rate. With the
    // presets of the one tune it will play, only those presets load (and
    // those the synthesiser falls back on), with their instruments and
    // samples; without, or when the file cannot be cut down, all of it.
    FluidMidiOutput(SdlAudioDevice* device, int rate, std::string soundfont, std::vector<MidiPreset> presets = {});
    ~FluidMidiOutput() override;
    FluidMidiOutput(const FluidMidiOutput&) = delete;
    FluidMidiOutput& operator=(const FluidMidiOutput&) = delete;

    // Waits until the soundfont has loaded or failed (tests, benchmark).
    void waitUntilLoaded();
    // The soundfont that loaded, empty when none did (yet).
    std::string soundfont() const;
    // True when the soundfont loaded cut down to the tune's presets.
    bool cutDown() const { return cutDown_.load(); }
    // How long the load took, in milliseconds.
    double loadMilliseconds() const { return loadMilliseconds_.load(); }

    bool pending() const override;
    bool open(MidiStreamClient& client) override;
    bool setTimeDivision(std::uint16_t division) override;
    void queue(std::span<const StreamEvent> block) override;
    void restart() override;
    void stop() override;
    void close() override;

    void render(float* stereo, int frames, bool replace) override;

private:
    enum class Load : int { Loading, Loaded, Failed };

    void load(const std::string& named, const std::vector<MidiPreset>& presets);
    // Loads the soundfont at path, cut down to the presets when they are
    // given and it can be; false when it does not load.
    bool loadSoundfont(const std::string& path, const std::vector<MidiPreset>& presets, bool fromMemory);
    void message(int status, int first, int second) override;
    void renderFrames(float* stereo, int frames) override;
    // True when a block was dropped.
    bool silence();
    void lock();
    void unlock();

    SdlAudioDevice* device_;
    int rate_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    // Set by the loader before it reports Loaded.
    const FluidLibrary* fluid_ = nullptr;
    std::thread loader_;
    std::atomic<Load> load_{Load::Loading};
    std::atomic<double> loadMilliseconds_{0.0};
    std::atomic<bool> cutDown_{false};
    std::string soundfont_;

    // Main thread.
    MidiStreamClient* client_ = nullptr;
    bool opened_ = false;

    // The queued blocks and their timing; the slot is shared, the rest
    // belongs to the audio thread (or the main thread with the device
    // locked).
    StreamScheduler schedule_;
    // Frames since the last voice sounded; past the reverb's tail the
    // synthesiser is not run at all.
    std::int64_t quietFrames_ = 0;
};

} // namespace velsker
