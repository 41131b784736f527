#pragma once
// The timing of a MIDI stream output that renders its own synthesiser: one
// queued block of stream events at a time, played with sample-accurate
// timing (delta ticks at the stream's time division and the tempo events'
// tempo) against the frames rendered, each finished block reported to the
// client where the rendering happens, so it can queue the next one at once.
//
// queue may come from any thread and only stores the block in a slot that
// render takes it from; the rest belongs to the rendering side, or to a
// caller that holds the device off meanwhile.

#include "audio/StreamSynth.h"
#include "platform/MidiOutput.h"

#include <atomic>
#include <cstdint>
#include <span>

namespace velsker {

class StreamScheduler {
public:
    explicit StreamScheduler(int rate = 0)
        : rate_(rate)
    {
    }

    // The device's rate, when it is known only once it opens.
    void setRate(int rate) { rate_ = rate; }
    // The stream as opened: stopped, nothing queued, no time division.
    void reset();
    // Ticks per quarter note; false for none or an SMPTE division.
    bool setTimeDivision(std::uint16_t division);
    // Stores the block when the slot is free.
    void queue(std::span<const StreamEvent> block);
    void restart() { playing_.store(true, std::memory_order_release); }
    // Stops and drops the block playing and the one queued; true when
    // there was one.
    bool drop();
    // Renders frames, dispatching the events that fall within them.
    void render(float* stereo, int frames, StreamSynth& synth, MidiStreamClient* client);

private:
    void dispatch(std::uint32_t event, StreamSynth& synth);

    int rate_;
    // Shared: the slot of the queued block, and whether to play.
    std::atomic<const StreamEvent*> queuedData_{nullptr};
    std::atomic<std::size_t> queuedSize_{0};
    std::atomic<bool> playing_{false};
    std::atomic<std::uint16_t> division_{0};

    // The rendering side.
    const StreamEvent* block_ = nullptr;
    std::size_t blockSize_ = 0;
    std::size_t next_ = 0;
    bool timed_ = false;
    double untilNext_ = 0.0;
    double samplesPerTick_ = 0.0;
    std::uint64_t blockSamples_ = 0;
};

} // namespace velsker
