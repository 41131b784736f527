#pragma once
// A MIDI stream output where there is none: it cannot be opened, so a
// player on it becomes Unusable at its first start and stays silent.

#include "platform/MidiOutput.h"

namespace velsker {

class NullMidiOutput : public MidiOutput {
public:
    bool open(MidiStreamClient&) override { return false; }
    bool setTimeDivision(std::uint16_t) override { return false; }
    void queue(std::span<const StreamEvent>) override {}
    void restart() override {}
    void stop() override {}
    void close() override {}
};

} // namespace velsker
