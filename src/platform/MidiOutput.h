#pragma once
// The platform's MIDI stream output, as the tune player drives it: a
// stream opened with a time division, into which one block of stream
// events at a time is queued; each block plays with its delta times and
// tempo events, and its end is reported to the client, on the audio
// thread, where the client may queue the next block at once.

#include <compare>
#include <cstdint>
#include <span>

namespace velsker {

// One stream event: the delta time in ticks since the event before it,
// a stream id (always 0), and the event word. The event word holds a
// short MIDI message (bits 0-7 the status with its channel, 8-15 the first
// data byte, 16-23 the second; bits 24-31 kind 0) or a tempo change
// (kind 1, bits 0-23 microseconds per quarter note).
struct StreamEvent {
    std::uint32_t delta = 0;
    std::uint32_t streamId = 0;
    std::uint32_t event = 0;
    bool operator==(const StreamEvent&) const = default;
};

// A preset a tune selects: the bank (128 for the percussion kits) and the
// program number.
struct MidiPreset {
    int bank = 0;
    int program = 0;
    auto operator<=>(const MidiPreset&) const = default;
};

inline constexpr std::uint32_t StreamEventKindShift = 24;
inline constexpr std::uint32_t StreamEventTempo = 1;

class MidiStreamClient {
public:
    virtual ~MidiStreamClient() = default;
    // The block queued last has been played (or dropped by a stop). Called
    // on the audio thread, or on the caller's thread from within stop; the
    // client may call queue from here.
    virtual void blockDone() = 0;
};

class MidiOutput {
public:
    virtual ~MidiOutput() = default;

    // True while the output is still getting ready (a soundfont loading):
    // opening would neither work nor fail yet.
    virtual bool pending() const { return false; }
    // Opens the stream for the client, stopped; false when there is no
    // MIDI output. The client must outlive the open stream.
    virtual bool open(MidiStreamClient& client) = 0;
    // Ticks per quarter note; false when the stream refuses it.
    virtual bool setTimeDivision(std::uint16_t division) = 0;
    // Queues one block; its events must stay valid until it is reported
    // done. A block queued while another is still queued is ignored.
    virtual void queue(std::span<const StreamEvent> block) = 0;
    // Starts (or resumes) playing what is queued.
    virtual void restart() = 0;
    // Stops playing, silences every note still sounding and drops the
    // queued block, reporting it done.
    virtual void stop() = 0;
    virtual void close() = 0;
};

} // namespace velsker
