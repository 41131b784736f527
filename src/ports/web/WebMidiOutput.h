#pragma once
// The MIDI stream output in the browser: the page's FluidSynth (the
// synthesiser script and its soundfont, fetched after the first frame),
// rendered synchronously in the page's audio callback, its queued blocks
// timed by the same stream scheduler as the desktop's. Until the
// synthesiser and the audio have both started the output is pending; when
// the synthesiser cannot be loaded the stream cannot be opened, and the
// game plays without its tune.
//
// Everything runs on the page's one thread: the audio callback comes only
// while the program waits, so nothing here needs a lock.

#include "audio/AudioSource.h"
#include "audio/StreamScheduler.h"
#include "audio/StreamSynth.h"
#include "platform/MidiOutput.h"

namespace velsker {

class WebMidiOutput : public MidiOutput, public AudioSource, private StreamSynth {
public:
    WebMidiOutput() = default;
    ~WebMidiOutput() override;
    WebMidiOutput(const WebMidiOutput&) = delete;
    WebMidiOutput& operator=(const WebMidiOutput&) = delete;

    // The audio has started at that rate.
    void setRate(int rate);

    bool pending() const override;
    bool open(MidiStreamClient& client) override;
    bool setTimeDivision(std::uint16_t division) override;
    void queue(std::span<const StreamEvent> block) override;
    void restart() override;
    void stop() override;
    void close() override;

    void render(float* stereo, int frames, bool replace) override;

private:
    void message(int status, int first, int second) override;
    void renderFrames(float* stereo, int frames) override;
    bool silence();

    StreamScheduler schedule_;
    int rate_ = 0;
    MidiStreamClient* client_ = nullptr;
    bool opened_ = false;
};

} // namespace velsker
