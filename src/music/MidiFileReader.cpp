// The reader is told the data's size and never goes past it:
//
// - Reading stops at the end of the data. A track without an end-of-track
//   event ends there; an event cut off by the end is not stored.
// - A variable-length number is at most four bytes; one whose fourth byte
//   still has bit 7 set ends the track.
// - A meta or system exclusive length that runs past the data ends the
//   track, with the cursor at the end. Chunk lengths are still not used to
//   walk the file; a chunk that claims more than the data simply ends where
//   the data ends.
// - A track count larger than the file holds: reading stops at the end of
//   the data, keeping the events read.
// - A tempo event shorter than three bytes is stepped over and stores
//   nothing (a longer one uses its first three bytes, as always).
// - Every call of parseEvent takes at least one byte and every stored event
//   at least two, so reading ends, and the list never holds more than one
//   event per two bytes of data.

#include "music/MidiFileReader.h"

#include "platform/ByteOrder.h"

#include <algorithm>

namespace velsker {

namespace {

constexpr std::size_t HeaderSize = 14;
constexpr std::size_t ChunkHeaderSize = 8;
constexpr std::size_t TempoSize = 3;
constexpr std::size_t MaxVarLenBytes = 4;

constexpr std::uint8_t MetaEvent = 0xFF;
constexpr std::uint8_t EndOfTrack = 0x2F;
constexpr std::uint8_t SetTempo = 0x51;

} // namespace

std::uint32_t MidiFileReader::runningTime_ = 0;
std::uint8_t MidiFileReader::runningStatus_ = 0;

void MidiFileReader::resetCarriedState()
{
    runningTime_ = 0;
    runningStatus_ = 0;
}

MidiFileReader::Tune MidiFileReader::readApart(std::span<const std::uint8_t> file)
{
    const std::uint32_t time = runningTime_;
    const std::uint8_t status = runningStatus_;
    resetCarriedState();
    Tune tune = read(file);
    runningTime_ = time;
    runningStatus_ = status;
    return tune;
}

MidiFileReader::MidiFileReader(std::span<const std::uint8_t> file, std::vector<StreamEvent>& events)
    : file_(file)
    , events_(events)
{
}

MidiFileReader::Tune MidiFileReader::read(std::span<const std::uint8_t> file)
{
    Tune tune;
    if (file.size() < HeaderSize || file[0] != 'M' || file[1] != 'T' || file[2] != 'h' || file[3] != 'd')
        return tune;
    // The header's length and format are not looked at.
    const std::uint16_t tracks = byteorder::loadU16BE(file, 10);
    tune.timeDivision = byteorder::loadU16BE(file, 12);

    MidiFileReader reader(file, tune.events);
    reader.cursor_ = HeaderSize;
    for (std::uint16_t track = 0; track < tracks; ++track) {
        if (!reader.skip(ChunkHeaderSize))
            break;
        while (reader.parseEvent()) {}
    }

    // Until here each event's delta holds its absolute time. Events of
    // equal time keep their reading order: tracks in file order, events in
    // track order.
    auto& events = tune.events;
    if (events.size() > 1) {
        std::stable_sort(
            events.begin(), events.end(), [](const StreamEvent& a, const StreamEvent& b) { return a.delta < b.delta; });
        for (std::size_t i = events.size() - 1; i > 0; --i)
            events[i].delta -= events[i - 1].delta;
    }
    return tune;
}

bool MidiFileReader::parseEvent()
{
    // The delta of an event that is not stored still counts.
    const auto delta = readVarLen();
    if (!delta)
        return false;
    runningTime_ += *delta;

    if (cursor_ == file_.size())
        return false;
    // A data byte here is the first data byte of an event with the status
    // before it. Meta and system statuses are kept as well.
    if (file_[cursor_] & 0x80)
        runningStatus_ = file_[cursor_++];
    const std::uint8_t status = runningStatus_;
    const std::uint8_t kind = status >= 0x80 && status < 0xF0 ? static_cast<std::uint8_t>(status & 0xF0) : status;

    switch (kind) {
    case 0x80: // note off
    case 0x90: // note on; velocity 0 is stored as it is
    case 0xA0: // key pressure
    case 0xB0: // controller
    case 0xE0: { // pitch bend
        const auto first = readByte();
        const auto second = readByte();
        if (!first || !second)
            return false;
        store(std::uint32_t{status} | std::uint32_t{*first} << 8 | std::uint32_t{*second} << 16);
        return true;
    }
    case 0xC0: // program change
    case 0xD0: { // channel pressure
        const auto data = readByte();
        if (!data)
            return false;
        store(std::uint32_t{status} | std::uint32_t{*data} << 8);
        return true;
    }
    case 0xF0:
    case 0xF1:
    case 0xF2:
    case 0xF3:
    case 0xF4:
    case 0xF5:
    case 0xF6:
    case 0xF7: {
        // System exclusive and common messages are skipped by a counted
        // length.
        const auto length = readVarLen();
        return length && skip(*length);
    }
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE: return true;
    case MetaEvent: return parseMetaEvent();
    default:
        // 0xF9, 0xFD, or a data byte before any status: the track ends
        // here and the next one is read from where the cursor stands.
        return false;
    }
}

bool MidiFileReader::parseMetaEvent()
{
    const auto type = readByte();
    if (!type)
        return false;
    const auto length = readVarLen();
    if (!length)
        return false;
    if (*type == EndOfTrack) {
        // The cursor stays after the length, at the next chunk.
        runningTime_ = 0;
        return false;
    }
    if (*length > file_.size() - cursor_) {
        cursor_ = file_.size();
        return false;
    }
    if (*type == SetTempo && *length >= TempoSize) {
        const std::uint32_t tempo = byteorder::loadU24BE(file_, cursor_);
        store(StreamEventTempo << StreamEventKindShift | tempo);
    }
    return skip(*length);
}

std::optional<std::uint32_t> MidiFileReader::readVarLen()
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < MaxVarLenBytes; ++i) {
        const auto byte = readByte();
        if (!byte)
            return std::nullopt;
        value = value << 7 | (*byte & 0x7Fu);
        if (!(*byte & 0x80))
            return value;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> MidiFileReader::readByte()
{
    if (cursor_ == file_.size())
        return std::nullopt;
    return file_[cursor_++];
}

bool MidiFileReader::skip(std::size_t count)
{
    if (count > file_.size() - cursor_) {
        cursor_ = file_.size();
        return false;
    }
    cursor_ += count;
    return true;
}

void MidiFileReader::store(std::uint32_t event)
{
    events_.push_back(StreamEvent{runningTime_, 0, event});
}

} // namespace velsker
