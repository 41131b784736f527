#pragma once
// A SoundFont 2 file cut down to the presets one tune selects, built in
// memory for the synthesiser to load in place of the whole file.
//
// A synthesiser that loads a whole General MIDI soundfont keeps every
// preset's zones and every sample in memory, for a tune that plays six of
// its two hundred presets. The subset keeps those presets, the instruments
// they use and the samples those play: every record and every sample point
// exactly as in the file, only renumbered and packed, so that the notes
// sound the same to the last bit. The file is read by its chunks: the
// sample data of the presets left out is never read.

#include "platform/MidiOutput.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velsker {

class SoundfontSubset {
public:
    // The file at path with only those of the presets that it has. Nothing
    // when the file cannot be read, is not a SoundFont 2 file, has a record
    // that points outside its table or a sample outside the sample data,
    // keeps a compressed or ROM sample among those wanted, or has none of
    // the presets: the caller loads the whole file then.
    static std::optional<std::vector<char>> extract(const std::string& path, std::span<const MidiPreset> presets);
};

} // namespace velsker
