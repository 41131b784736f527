/*
 * Replays a tune's bank and program choices channel by channel and collects each preset a note
 * sounds with. The events must be in playing order, because a note counts with what its channel
 * has selected by then. A preset that is selected but never played is left out.
 */
#include "music/TunePresets.h"

#include "music/MidiFileReader.h"

#include <array>
#include <set>

namespace velsker {

namespace {

constexpr int PercussionChannel = 9;
constexpr int PercussionBank = 128;
constexpr int BankSelect = 0;

} // namespace

std::vector<MidiPreset> TunePresets::of(std::span<const StreamEvent> events)
{
    std::array<MidiPreset, 16> selected{};
    selected[PercussionChannel].bank = PercussionBank;
    std::set<MidiPreset> sounded;
    for (const StreamEvent& e : events) {
        // Channel messages are stored with no kind bits; a tempo event's low byte would be misread
        // as a status.
        if ((e.event >> StreamEventKindShift) != 0)
            continue;
        const int status = static_cast<int>(e.event & 0xFF);
        const int channel = status & 0x0F;
        const int first = static_cast<int>((e.event >> 8) & 0x7F);
        const int second = static_cast<int>((e.event >> 16) & 0x7F);
        switch (status & 0xF0) {
        case 0x90:
            // Velocity 0 means note off.
            if (second > 0)
                sounded.insert(selected[channel]);
            break;
        case 0xB0:
            if (first == BankSelect && channel != PercussionChannel)
                selected[channel].bank = second;
            break;
        case 0xC0: selected[channel].program = first; break;
        default: break;
        }
    }
    return {sounded.begin(), sounded.end()};
}

std::vector<MidiPreset> TunePresets::ofFile(std::span<const std::uint8_t> file)
{
    return of(MidiFileReader::readApart(file).events);
}

} // namespace velsker
