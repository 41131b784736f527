#pragma once
// The presets a tune's notes sound with: for each note, the bank and
// program its channel has selected by then. A channel starts on program 0
// of bank 0, the percussion channel (the tenth) on bank 128, whose bank
// select does not move it.

#include "platform/MidiOutput.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velsker {

class TunePresets {
public:
    // Each preset once, in order.
    static std::vector<MidiPreset> of(std::span<const StreamEvent> events);
    // Those of a MIDI file, read apart from its playing.
    static std::vector<MidiPreset> ofFile(std::span<const std::uint8_t> file);
};

} // namespace velsker
