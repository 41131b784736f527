#pragma once
// Plays the game's tune through the platform's MIDI stream output and loops
// it without end. The event list is cut into buffers of 100 events, slices
// of the list itself; one buffer at a time is queued, and each time the
// output reports a buffer done the next one is queued, the first one again
// after the last.
//
// The game loads the player once and then calls play every frame while the
// music is on and stop while it is off; both cost one state test when there
// is nothing to change. Each start opens the output anew and plays from the
// first event. A player that cannot play (bad data, no output) becomes
// Unusable for the rest of the run and stays silent.
//
// blockDone runs on the audio thread and reads the state without a lock;
// stop sets the state before it stops the output, so the blocks the stop
// reports done queue nothing. The output's stop must not return while a
// blockDone it reported is still running.

#include "platform/MidiOutput.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velsker {

class MidiPlayer final : public MidiStreamClient {
public:
    enum class State : std::uint32_t {
        Empty = 0,
        Ready = 1,
        Unusable = 2,
        Playing = 3,
        Stopped = 4,
    };

    static constexpr std::size_t EventsPerBuffer = 100;

    explicit MidiPlayer(MidiOutput& output);
    ~MidiPlayer() override;
    MidiPlayer(const MidiPlayer&) = delete;
    MidiPlayer& operator=(const MidiPlayer&) = delete;

    // Stops a playing tune and reads a Standard MIDI File: Ready when it
    // gave a tune that can be played, Unusable otherwise. Nothing once
    // Unusable.
    void load(std::span<const std::uint8_t> file);
    // From Ready or Stopped: opens the output and plays from the first
    // event. Waits (does nothing) while the output is still getting ready.
    void play();
    // From Playing: stops and closes the output (Stopped). From Unusable:
    // stops and closes whatever may be open.
    void stop();
    // The buffer queued last is done: queues the next one while Playing.
    void blockDone() override;

    State state() const { return state_.load(std::memory_order_acquire); }
    std::uint16_t timeDivision() const { return timeDivision_; }
    std::span<const StreamEvent> events() const { return events_; }
    // The slices of events made at the last start; empty while stopped.
    std::span<const std::span<const StreamEvent>> buffers() const { return buffers_; }

private:
    void makeBuffers();

    MidiOutput& output_;
    // Set by play before the first buffer is queued, advanced by blockDone
    // from then on.
    std::uint32_t nextBuffer_ = 0;
    std::uint16_t timeDivision_ = 0;
    std::vector<StreamEvent> events_;
    std::vector<std::span<const StreamEvent>> buffers_;
    std::atomic<State> state_{State::Empty};
};

} // namespace velsker
