#pragma once
// Reads a Standard MIDI File into one time-ordered list of stream events:
// channel messages and tempo changes, each with its delta time to the event
// before it. System exclusive and real-time messages and every meta event
// but tempo are dropped while reading.
//
// The reader walks the file by its events, not by its chunk lengths: the
// header's track count and division are read, the first track is taken to
// start at offset 14, and each track's 8-byte chunk header is stepped over
// unread. The running time and the running status are program-wide and
// carried from track to track and from one file to the next: only an
// end-of-track event sets the time back to 0, and the status is never
// reset, so a track that starts with a data byte takes the status the
// track before it left (after an end-of-track event, that of a meta
// event).

#include "platform/MidiOutput.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velsker {

class MidiFileReader {
public:
    struct Tune {
        // The header's division word, unchanged (0 when there is no header).
        std::uint16_t timeDivision = 0;
        // In playing order; empty when the data is not a MIDI file or
        // holds no stored event.
        std::vector<StreamEvent> events;
    };

    // Reads the whole file. Never reads outside the bytes given.
    static Tune read(std::span<const std::uint8_t> file);
    // Reads the file as read does from the state the program starts in,
    // and leaves the carried state as it was: a look at a tune beside its
    // playing, which changes nothing the next read finds. Main thread.
    static Tune readApart(std::span<const std::uint8_t> file);

    // The state carried into the next read.
    static std::uint32_t runningTime() { return runningTime_; }
    static std::uint8_t runningStatus() { return runningStatus_; }
    // For tests only: puts the carried state back to how the program
    // starts (time 0, no status), so that each case reads on its own.
    static void resetCarriedState();

private:
    MidiFileReader(std::span<const std::uint8_t> file, std::vector<StreamEvent>& events);

    // Reads one track event and stores it if it is a channel message or a
    // tempo change; false at the end of the track.
    bool parseEvent();
    bool parseMetaEvent();
    // Reads a variable-length number of at most four bytes; nothing at the
    // end of the data or when a fourth byte still has bit 7 set.
    std::optional<std::uint32_t> readVarLen();
    std::optional<std::uint8_t> readByte();
    // Steps over count bytes; false, with the cursor at the end of the
    // data, when fewer are left.
    bool skip(std::size_t count);
    void store(std::uint32_t event);

    std::span<const std::uint8_t> file_;
    std::size_t cursor_ = 0;
    std::vector<StreamEvent>& events_;

    static std::uint32_t runningTime_;
    static std::uint8_t runningStatus_;
};

} // namespace velsker
