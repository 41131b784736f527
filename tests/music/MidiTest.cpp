/*
 * Tests the way from the bytes of a MIDI file to blocks of events queued on an output. Small
 * helpers build files from hex text; MidiFileReader turns them into one list of stream events,
 * TunePresets finds the presets that list sounds, and MidiPlayer cuts it into buffers and loops
 * over them. The reader carries time and status from one file to the next, so tests and table
 * cases reset that state before they read. FakeMidiOutput stands in for the device: it logs the
 * player's calls and reports a block as done when the test asks for it.
 */
#include "music/MidiFileReader.h"
#include "music/MidiPlayer.h"
#include "music/TunePresets.h"
#include "platform/ByteOrder.h"
#include "platform/ResourceTable.h"
#include "support/HeapBytes.h"
#include "support/Hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velsker {

// GoogleTest finds this by argument-dependent lookup, so it stands in the namespace of StreamEvent
// and not in the unnamed one below. The stream is set back to decimal after the event.
void PrintTo(const StreamEvent& e, std::ostream* out)
{
    *out << "{delta " << e.delta << ", stream " << e.streamId << ", event 0x" << std::hex << e.event << std::dec << "}";
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using State = MidiPlayer::State;

Bytes hex(std::string_view text)
{
    return test::bytesFromHex(text);
}

void append(Bytes& to, const Bytes& bytes)
{
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// Writes the low size bytes of value, highest first: 480 in two bytes becomes 01 E0.
void appendBig(Bytes& to, std::uint32_t value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        to.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A track chunk around the events, closed by an end-of-track event unless
// told otherwise.
Bytes track(const Bytes& events, bool endOfTrack = true)
{
    Bytes body = events;
    if (endOfTrack)
        append(body, hex("00 FF 2F 00"));
    Bytes chunk = hex("4D 54 72 6B"); // MTrk
    // The length counts the end-of-track event too: four bytes of events give 8.
    appendBig(chunk, static_cast<std::uint32_t>(body.size()), 4);
    append(chunk, body);
    return chunk;
}

// A file of the tracks with that division; the header may claim another
// number of tracks.
Bytes midiFile(const std::vector<Bytes>& tracks, std::uint16_t division = 480, int declaredTracks = -1)
{
    Bytes file = hex("4D 54 68 64 00 00 00 06"); // MThd, length 6
    // Format 1 for several tracks, format 0 for one or none.
    appendBig(file, tracks.size() > 1 ? 1 : 0, 2);
    appendBig(
        file, static_cast<std::uint32_t>(declaredTracks < 0 ? static_cast<int>(tracks.size()) : declaredTracks), 2);
    appendBig(file, division, 2);
    for (const Bytes& t : tracks)
        append(file, t);
    return file;
}

// A track of count note-ons (running status), each one tick after the last.
Bytes notes(std::size_t count)
{
    // Only the first event writes its status. notes(3) is 4 + 3 + 3 bytes, with the notes on ticks
    // 1, 2 and 3. A count of 0 would still give this first note.
    Bytes events = hex("01 90 3C 40");
    for (std::size_t i = 1; i < count; ++i)
        append(events, hex("01 3C 40"));
    return events;
}

// Read from a heap copy of exactly its size, so that a read past the end
// shows under AddressSanitizer.
MidiFileReader::Tune read(const Bytes& file)
{
    // The temporary copy lives until read has returned.
    return MidiFileReader::read(test::HeapBytes(file).span());
}

// The kind goes into the high bits and the tempo below them, so microseconds must stay under the
// shift.
constexpr std::uint32_t tempoEvent(std::uint32_t microseconds)
{
    return StreamEventTempo << StreamEventKindShift | microseconds;
}

// An event on stream 0. A channel message is packed with its status in the lowest byte and the
// data bytes above it: 90 3C 40 becomes 0x403C90.
constexpr StreamEvent ev(std::uint32_t delta, std::uint32_t event)
{
    return {delta, 0, event};
}

class MidiFileReaderTest : public ::testing::Test {
protected:
    // Time and status outlive a single read, so what one test leaves behind would change the
    // events of the next.
    void SetUp() override { MidiFileReader::resetCarriedState(); }
};

TEST_F(MidiFileReaderTest, ReadsTheEventsOfOneTrack)
{
    // The length 82 2C is 2 * 128 + 44 = 300. The deltas 0x10 before the sysex and 5 before the
    // note add up to the 0x15 expected below.
    const Bytes sysex300 = [] {
        Bytes b = hex("10 F0 82 2C"); // 300 bytes follow
        b.resize(b.size() + 300, 0x11);
        append(b, hex("05 90 3C 40"));
        return b;
    }();
    struct Case {
        const char* name;
        Bytes events;
        std::vector<StreamEvent> expected;
    };
    // The delta of an event that is not stored goes to the next stored one: the real-time case has
    // 2 + 3 + 5 = 10. Running status holds for meta events as well, so after FF a data byte of 51
    // is the type of another meta event. Each track gets its end-of-track event from the track
    // helper.
    const Case cases[] = {
        {"note-on, then velocity 0 stored as it is", hex("00 90 3C 40 60 3C 00"),
            {ev(0, 0x403C90), ev(0x60, 0x003C90)}},
        {"pitch bend on channel 15", hex("07 EF 12 34"), {ev(7, 0x3412EF)}},
        {"one data byte: program change and channel pressure", hex("00 C5 07 10 D5 40 00 50"),
            {ev(0, 0x07C5), ev(0x10, 0x40D5), ev(0, 0x50D5)}},
        {"tempo", hex("00 FF 51 03 07 A1 20"), {ev(0, tempoEvent(500000))}},
        {"a longer tempo uses its first three bytes", hex("00 FF 51 04 07 A1 20 99 02 80 3C 00"),
            {ev(0, tempoEvent(500000)), ev(2, 0x3C80)}},
        {"a 300-byte sysex is skipped, its delta counts", sysex300, {ev(0x15, 0x403C90)}},
        {"other meta events are skipped", hex("00 FF 03 04 61 62 63 64 05 B0 07 64"), {ev(5, 0x6407B0)}},
        {"a data byte after a meta event is another meta event", hex("00 FF 01 02 61 62 03 51 03 07 A1 20"),
            {ev(3, tempoEvent(500000))}},
        {"real-time messages are skipped, their deltas count", hex("02 F8 03 FE 05 A3 3C 20"), {ev(10, 0x203CA3)}},
        {"a variable-length delta", hex("81 00 90 3C 40 FF FF FF 7F 3C 00"),
            {ev(128, 0x403C90), ev(0x0FFFFFFF, 0x3C90)}},
        {"an unexpected status ends the track", hex("00 90 3C 40 00 F9 00 90 3E 40"), {ev(0, 0x403C90)}},
        {"a data byte before any status ends the track", hex("00 3C 40 00 90 3E 40"), {}},
    };
    for (const Case& c : cases) {
        // The last case expects no status at all, so none may be left from the case before it.
        MidiFileReader::resetCarriedState();
        const auto tune = read(midiFile({track(c.events)}));
        EXPECT_EQ(tune.events, c.expected) << c.name;
        EXPECT_EQ(tune.timeDivision, 480) << c.name;
    }
}

TEST_F(MidiFileReaderTest, MergesTracksByTimeKeepingTrackOrderAtEqualTimes)
{
    // The first track has events on ticks 10 and 30, the second on 10, 15 and 30. Merged, the
    // deltas become 10, 0, 5, 15 and 0, with the first track ahead on ticks 10 and 30.
    const auto tune = read(midiFile({track(hex("0A 90 3C 40 14 3C 00")), track(hex("0A 91 40 40 05 41 40 0F 40 00"))}));
    EXPECT_EQ(tune.events,
        (std::vector<StreamEvent>{
            ev(10, 0x403C90), ev(0, 0x404091), ev(5, 0x404191), ev(15, 0x003C90), ev(0, 0x004091)}));
    // The end-of-track events set the carried time back to 0.
    EXPECT_EQ(MidiFileReader::runningTime(), 0u);

    // Enough events for the sort to go beyond small runs: sixty ticks, one
    // event of each track on every one.
    Bytes first = hex("00 90 00 40");
    Bytes second = hex("00 91 00 40");
    // The note number equals the tick, so each event tells where it belongs. A sort that does not
    // keep equal elements in order would mix the two channels.
    for (std::uint8_t tick = 1; tick < 60; ++tick) {
        append(first, {1, tick, 0x40});
        append(second, {1, tick, 0x40});
    }
    MidiFileReader::resetCarriedState();
    const auto many = read(midiFile({track(first), track(second)}));
    ASSERT_EQ(many.events.size(), 120u);
    for (std::uint32_t i = 0; i < 120; ++i) {
        const std::uint32_t channel = i % 2;
        const std::uint32_t tick = i / 2;
        // Even places hold channel 0 and odd ones channel 1. Event 5 is channel 1 on tick 2, so it
        // has delta 0 and value 0x400291; only channel 0 events after the first move the time on.
        ASSERT_EQ(many.events[i], ev(i > 0 && channel == 0 ? 1 : 0, 0x400090 | channel | tick << 8)) << i;
    }
}

TEST_F(MidiFileReaderTest, ATrackStartingWithADataByteTakesTheStatusTheTrackBeforeLeft)
{
    // The first track's end-of-track leaves a meta status: the second
    // track's data bytes are read as a tempo event.
    const auto tune = read(midiFile({track(hex("00 90 3C 40")), track(hex("00 51 03 07 A1 20"))}));
    EXPECT_EQ(tune.events, (std::vector<StreamEvent>{ev(0, 0x403C90), ev(0, tempoEvent(500000))}));
    EXPECT_EQ(MidiFileReader::runningStatus(), 0xFF);
}

// The first file stops at tick 0x30 without an end of track. The second one's delta of 0x10 then
// counts from there, giving 0x40, and its bare data bytes take status 0x92.
TEST_F(MidiFileReaderTest, TimeAndStatusCarryIntoTheNextFileWithoutAnEndOfTrack)
{
    const auto first = read(midiFile({track(hex("30 92 3C 40"), false)}));
    EXPECT_EQ(first.events, (std::vector<StreamEvent>{ev(0x30, 0x403C92)}));
    EXPECT_EQ(MidiFileReader::runningTime(), 0x30u);
    EXPECT_EQ(MidiFileReader::runningStatus(), 0x92);

    const auto second = read(midiFile({track(hex("10 3E 40"))}));
    EXPECT_EQ(second.events, (std::vector<StreamEvent>{ev(0x40, 0x403E92)}));
    // The second file does have an end of track, so the time starts over while the first file's
    // time was kept.
    EXPECT_EQ(MidiFileReader::runningTime(), 0u);
}

TEST_F(MidiFileReaderTest, ReadingApartLeavesTheCarriedStateAlone)
{
    // Read only for the time and status it leaves behind; its events are not needed.
    read(midiFile({track(hex("30 92 3C 40"), false)}));
    const auto apart = MidiFileReader::readApart(midiFile({track(hex("10 93 40 40"), false)}));
    // Read from the start state: the time counts from 0.
    EXPECT_EQ(apart.events, (std::vector<StreamEvent>{ev(0x10, 0x404093)}));
    // Had the second file used the carried state, these would now be 0x40 and 0x93.
    EXPECT_EQ(MidiFileReader::runningTime(), 0x30u);
    EXPECT_EQ(MidiFileReader::runningStatus(), 0x92);
}

TEST(TunePresetsTest, EachNoteSoundsWithWhatItsChannelSelectedBeforeIt)
{
    const std::vector<StreamEvent> events{
        ev(0, 0x403C90), // channel 0 on program 0 of bank 0
        ev(0, 0x1EC0), // channel 0 takes program 30
        ev(0, 0x403C90), // ... and plays it
        ev(0, 0x003E90), // a note-on of velocity 0 sounds nothing
        ev(0, 0x0200B1), // channel 1 on bank 2
        ev(0, 0x05C1), // ... program 5, never played
        ev(0, 0x0007B1), // a volume change, not a bank
        ev(0, 0x0100B9), // the percussion channel keeps its bank
        ev(0, 0x10C9), // ... and takes kit 16
        ev(0, 0x402499), // ... and plays it
        ev(0, tempoEvent(1000)), // not a message
        ev(0, 0x403C91), // channel 1's program 5 of bank 2
    };
    // The kit sounds before program 5 of bank 2 but is listed after it: the list follows bank and
    // program, not the order of playing. Program 0 played twice would still be one entry, and the
    // percussion channel stands under bank 128 whatever bank it is sent.
    EXPECT_EQ(TunePresets::of(events), (std::vector<MidiPreset>{{0, 0}, {0, 30}, {2, 5}, {128, 16}}));
}

TEST_F(MidiFileReaderTest, StaysInsideTheData)
{
    // Here a case holds a whole file, since several of them break the headers or the chunk lengths
    // themselves.
    struct Case {
        const char* name;
        Bytes file;
        std::vector<StreamEvent> expected;
    };
    // Damage costs the events from that point on, and those read before it are kept. The meta
    // length 8F FF FF 7F is 33554431 with far fewer bytes left, and the second track after it
    // gives nothing either. A chunk length of 7F FF FF FF is held to the data there is, so its
    // program change is still read. The files written out in hex have a division of 01 E0, which
    // is 480.
    const Case cases[] = {
        {"no end of track: the track ends at the end of the data",
            midiFile({track(hex("00 90 3C 40 10 3C 00"), false)}), {ev(0, 0x403C90), ev(0x10, 0x3C90)}},
        {"a delta of five bytes ends the track", midiFile({track(hex("00 90 3C 40 FF FF FF FF 7F 3C 00"))}),
            {ev(0, 0x403C90)}},
        {"more tracks declared than held", midiFile({track(hex("00 90 3C 40"))}, 480, 9), {ev(0, 0x403C90)}},
        {"a meta length past the data",
            midiFile({track(hex("00 90 3C 40 00 FF 01 8F FF FF 7F 61")), track(hex("00 91 3C 40"))}),
            {ev(0, 0x403C90)}},
        {"a sysex length past the data", midiFile({track(hex("00 90 3C 40 00 F0 8F FF 7F 61"))}), {ev(0, 0x403C90)}},
        {"a tempo shorter than three bytes is stepped over",
            midiFile({track(hex("00 FF 51 02 07 A1 05 90 3C 40 00 FF 51 00 01 80 3C 00"))}),
            {ev(5, 0x403C90), ev(1, 0x3C80)}},
        {"a tempo cut by the end of the data",
            hex("4D 54 68 64 00 00 00 06 00 00 00 01 01 E0 4D 54 72 6B 00 00 00 07 00 FF 51 03 07 A1"), {}},
        {"a chunk length past the data",
            hex("4D 54 68 64 00 00 00 06 00 00 00 01 01 E0 4D 54 72 6B 7F FF FF FF 00 C0 05"), {ev(0, 0x05C0)}},
        {"a chunk header cut short", hex("4D 54 68 64 00 00 00 06 00 00 00 01 01 E0 4D 54 72 6B 00 00"), {}},
        {"a header cut short", hex("4D 54 68 64 00 00 00 06 00 00 00 01 01"), {}},
        {"not a MIDI file", hex("4D 54 72 6B 00 00 00 06 00 00 00 01 01 E0 4D 54 72 6B 00 00 00 04 00 C0 05 00"), {}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        MidiFileReader::resetCarriedState();
        EXPECT_EQ(read(c.file).events, c.expected) << c.name;
    }
}

TEST_F(MidiFileReaderTest, ATruncatedFileGivesTheEventsBeforeTheCut)
{
    const Bytes file =
        midiFile({track(hex("00 FF 51 03 07 A1 20 00 C0 05 10 90 3C 40 81 00 3C 00")), track(hex("08 E1 00 40"))});
    const auto whole = read(file);
    // A tempo, a program change and two notes from the first track, and a pitch bend from the
    // second.
    ASSERT_EQ(whole.events.size(), 5u);
    std::size_t before = 0;
    // Runs up to and including the full size, so the last round reads the whole file and has to
    // reach the whole count.
    for (std::size_t size = 0; size <= file.size(); ++size) {
        MidiFileReader::resetCarriedState();
        const auto cut = read(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size)));
        // One more byte may add events but must not lose one already read.
        ASSERT_GE(cut.events.size(), before) << size;
        ASSERT_LE(cut.events.size(), whole.events.size()) << size;
        before = cut.events.size();
    }
    EXPECT_EQ(before, whole.events.size());
}

// The game's tune, walked independently by its chunk lengths: the number of
// channel and tempo events and the tick of the end of its track.
struct TuneCount {
    // Counts only what the reader stores, so sysex and other meta events stay out.
    std::size_t events = 0;
    std::uint32_t endTick = 0;
};

// Uses none of the reader's code, so that the two can check each other. The file must be well
// formed, as the walk follows its stored lengths.
TuneCount countByChunks(std::span<const std::uint8_t> file)
{
    TuneCount count;
    // The first track chunk begins after the 14-byte file header.
    std::size_t at = 14;
    const auto varLen = [&] {
        std::uint32_t value = 0;
        std::uint8_t byte = 0;
        do {
            byte = file[at++];
            value = value << 7 | (byte & 0x7Fu);
        } while (byte & 0x80);
        return value;
    };
    while (at + 8 <= file.size()) {
        // The stored length leaves out the chunk's own 8 header bytes.
        const std::size_t end = at + 8 + byteorder::loadU32BE(file, at + 4);
        at += 8;
        std::uint32_t tick = 0;
        std::uint8_t status = 0;
        while (at < end) {
            tick += varLen();
            // Without a new status byte the one before stays in force, and file[at] is then the
            // first data byte.
            if (file[at] & 0x80)
                status = file[at++];
            if (status == 0xFF) {
                const std::uint8_t type = file[at++];
                const std::uint32_t length = varLen();
                count.events += type == 0x51 ? 1 : 0;
                if (type == 0x2F)
                    count.endTick = tick;
                at += length;
            } else if (status >= 0xF0) {
                at += varLen();
            } else {
                // The mask joins 0xC0 to 0xDF, program change and channel pressure, which have one
                // data byte.
                at += (status & 0xE0) == 0xC0 ? 1 : 2;
                ++count.events;
            }
        }
    }
    return count;
}

TEST_F(MidiFileReaderTest, ReadsTheGamesTune)
{
    const EmbeddedResource* resource = findEmbeddedResource(ResourceType::RcData, 239);
    ASSERT_NE(resource, nullptr);
    const TuneCount expected = countByChunks(resource->bytes());
    // Keeps two nearly empty results from passing as equal.
    ASSERT_GT(expected.events, 100u);

    const auto tune = MidiFileReader::read(resource->bytes());
    EXPECT_EQ(tune.timeDivision, 480);
    ASSERT_EQ(tune.events.size(), expected.events);
    EXPECT_EQ(tune.events.front(), ev(0, tempoEvent(500000)));
    // The last event sits on the end of the track, so the loop keeps the
    // last bar's full length.
    std::uint32_t ticks = 0;
    for (const StreamEvent& e : tune.events)
        ticks += e.delta;
    EXPECT_EQ(ticks, expected.endTick);
}

// Records what the player asks of it; blocks end when the test says so.
class FakeMidiOutput : public MidiOutput {
public:
    // These three flags are the answers that pending, open and setTimeDivision give; a test
    // changes them to steer the player.
    bool waiting = false;
    bool opens = true;
    bool takesDivision = true;
    // The names of the calls in order, with a space between them.
    std::string log;
    std::uint16_t division = 0;
    // Views of the player's own events, not copies, so they can be read only while the player
    // keeps that tune.
    std::vector<std::span<const StreamEvent>> queued;

    bool pending() const override { return waiting; }
    bool open(MidiStreamClient& client) override
    {
        note("open");
        // A refused open keeps no client, so no block can be reported to it.
        client_ = opens ? &client : nullptr;
        return opens;
    }
    bool setTimeDivision(std::uint16_t d) override
    {
        note("division");
        division = d;
        return takesDivision;
    }
    void queue(std::span<const StreamEvent> block) override
    {
        // Logged before the check below, so a block queued on top of another shows in the log but
        // not in queued.
        note("queue");
        if (blockQueued_)
            return;
        blockQueued_ = true;
        queued.push_back(block);
    }
    void restart() override { note("restart"); }
    void stop() override
    {
        note("stop");
        // A block still queued is reported done from inside stop, which lets the tests see that
        // the player does not answer by queueing the next one.
        if (blockQueued_)
            finishBlock();
    }
    void close() override
    {
        note("close");
        client_ = nullptr;
    }

    // The queued block has played to its end.
    void finishBlock()
    {
        ASSERT_TRUE(blockQueued_);
        ASSERT_NE(client_, nullptr);
        // Cleared before the callback: the player queues its next block from within blockDone, and
        // queue would drop it while the flag was still set.
        blockQueued_ = false;
        client_->blockDone();
    }

private:
    void note(const char* call) { log += log.empty() ? call : std::string(" ") + call; }

    MidiStreamClient* client_ = nullptr;
    bool blockQueued_ = false;
};

// The calls of a successful play, in order: the division is set and the first block queued before
// the stream runs.
const std::string Start = "open division queue restart";

class MidiPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { MidiFileReader::resetCarriedState(); }

    void loadNotes(std::size_t count) { player.load(midiFile({track(notes(count))})); }
    // Index of a queued block among the player's buffers.
    std::size_t bufferIndex(std::span<const StreamEvent> block) const
    {
        // A block that starts 200 events into the list is buffer 2. The block must come from the
        // tune the player holds now.
        return static_cast<std::size_t>(block.data() - player.events().data()) / MidiPlayer::EventsPerBuffer;
    }

    // Declared before the player and so destroyed after it, because the player's destructor may
    // still call stop and close.
    FakeMidiOutput output;
    MidiPlayer player{output};
};

TEST_F(MidiPlayerTest, CutsTheTuneIntoSlicesOfAHundredEvents)
{
    struct Case {
        std::size_t events;
        std::size_t buffers;
        std::size_t lastSize;
    };
    // 3947 events make 39 full buffers and one of 47. 200 and 100 check that an exact multiple
    // adds no empty buffer at the end.
    for (const Case c : {Case{3947, 40, 47}, Case{200, 2, 100}, Case{101, 2, 1}, Case{100, 1, 100}, Case{1, 1, 1}}) {
        MidiFileReader::resetCarriedState();
        MidiPlayer p(output);
        p.load(midiFile({track(notes(c.events))}));
        ASSERT_EQ(p.state(), State::Ready) << c.events;
        ASSERT_EQ(p.events().size(), c.events);
        // Loading only reads the events; the slices are made by play.
        EXPECT_TRUE(p.buffers().empty());
        p.play();
        ASSERT_EQ(p.buffers().size(), c.buffers) << c.events;
        for (std::size_t i = 0; i < c.buffers; ++i) {
            // Slices of the list itself, not copies.
            EXPECT_EQ(p.buffers()[i].data(), p.events().data() + i * 100) << c.events << " " << i;
            EXPECT_EQ(p.buffers()[i].size(), i + 1 < c.buffers ? 100 : c.lastSize) << c.events << " " << i;
        }
    }
}

TEST_F(MidiPlayerTest, StartsWithTheFirstBufferAndLoopsBackAfterTheLast)
{
    loadNotes(250);
    player.play();
    EXPECT_EQ(output.log, Start);
    EXPECT_EQ(output.division, 480);
    // The block queued by play and one more for each of the 7 finished make 8. The 250 events form
    // buffers of 100, 100 and 50.
    for (int i = 0; i < 7; ++i)
        output.finishBlock();
    std::vector<std::size_t> order;
    for (const auto block : output.queued)
        order.push_back(bufferIndex(block));
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 0, 1, 2, 0, 1}));
    EXPECT_EQ(output.queued[3].data(), player.events().data());
    EXPECT_EQ(output.queued[3].size(), 100u);
    EXPECT_EQ(output.queued[2].size(), 50u);
}

// The only buffer is both first and last, so the step to the next one has to come back to itself.
TEST_F(MidiPlayerTest, ATuneOfOneBufferQueuesItselfAgain)
{
    loadNotes(30);
    player.play();
    output.finishBlock();
    output.finishBlock();
    ASSERT_EQ(output.queued.size(), 3u);
    for (const auto block : output.queued) {
        EXPECT_EQ(block.data(), player.events().data());
        EXPECT_EQ(block.size(), 30u);
    }
}

TEST_F(MidiPlayerTest, PlayAndStopInEveryState)
{
    struct Case {
        const char* name;
        // Brings a new player into the state under test. These functions capture nothing, which
        // lets them be stored as plain pointers.
        void (*reach)(MidiPlayer&, FakeMidiOutput&);
        State state;
        State afterPlay;
        const char* playCalls;
        State afterStop;
        const char* stopCalls;
    };
    // The calls listed are those made after reach is done. Stop makes none for a player that is
    // ready or already stopped, but an unusable one still passes on stop and close.
    const Case cases[] = {
        {"empty", [](MidiPlayer&, FakeMidiOutput&) {}, State::Empty, State::Empty, "", State::Empty, ""},
        {"ready", [](MidiPlayer& p, FakeMidiOutput&) { p.load(midiFile({track(notes(3))})); }, State::Ready,
            State::Playing, "open division queue restart", State::Ready, ""},
        {"playing",
            [](MidiPlayer& p, FakeMidiOutput&) {
                p.load(midiFile({track(notes(3))}));
                p.play();
            },
            State::Playing, State::Playing, "", State::Stopped, "stop close"},
        {"stopped",
            [](MidiPlayer& p, FakeMidiOutput&) {
                p.load(midiFile({track(notes(3))}));
                p.play();
                p.stop();
            },
            State::Stopped, State::Playing, "open division queue restart", State::Stopped, ""},
        {"unusable: bad data", [](MidiPlayer& p, FakeMidiOutput&) { p.load(hex("00 01 02")); }, State::Unusable,
            State::Unusable, "", State::Unusable, "stop close"},
        {"unusable: no output",
            [](MidiPlayer& p, FakeMidiOutput& o) {
                o.opens = false;
                p.load(midiFile({track(notes(3))}));
                p.play();
            },
            State::Unusable, State::Unusable, "", State::Unusable, "stop close"},
    };
    for (const Case& c : cases) {
        // Play and stop each get a new output and player, since the first call could change the
        // state the second has to start from.
        for (const bool playing : {true, false}) {
            MidiFileReader::resetCarriedState();
            FakeMidiOutput o;
            MidiPlayer p(o);
            c.reach(p, o);
            ASSERT_EQ(p.state(), c.state) << c.name;
            // Drops the calls that reach itself caused.
            o.log.clear();
            if (playing)
                p.play();
            else
                p.stop();
            EXPECT_EQ(p.state(), playing ? c.afterPlay : c.afterStop) << c.name << (playing ? " play" : " stop");
            EXPECT_EQ(o.log, playing ? c.playCalls : c.stopCalls) << c.name << (playing ? " play" : " stop");
        }
    }
}

TEST_F(MidiPlayerTest, MusicOffAndOnStartsAgainFromTheFirstEventOnANewStream)
{
    loadNotes(250);
    player.play();
    output.finishBlock();
    output.finishBlock();
    player.stop();
    // The block the stop reported done queued nothing.
    EXPECT_EQ(output.log, Start + " queue queue stop close");
    EXPECT_TRUE(player.buffers().empty());
    // One block from play and two from the finished ones; the stop adds no fourth.
    ASSERT_EQ(output.queued.size(), 3u);

    player.play();
    EXPECT_EQ(output.log, Start + " queue queue stop close " + Start);
    ASSERT_EQ(output.queued.size(), 4u);
    // Playback stood in the third buffer when it was stopped, yet the next play begins with buffer
    // 0.
    EXPECT_EQ(bufferIndex(output.queued[3]), 0u);
    output.finishBlock();
    EXPECT_EQ(bufferIndex(output.queued[4]), 1u);
}

TEST_F(MidiPlayerTest, AFailedOpenIsFinal)
{
    struct Case {
        const char* name;
        bool opens;
        bool takesDivision;
        const char* playCalls;
    };
    // The log ends at the call that failed: no block is queued and the stream is not started.
    for (const Case c :
        {Case{"no output", false, true, "open"}, Case{"division refused", true, false, "open division"}}) {
        MidiFileReader::resetCarriedState();
        FakeMidiOutput o;
        o.opens = c.opens;
        o.takesDivision = c.takesDivision;
        MidiPlayer p(o);
        p.load(midiFile({track(notes(3))}));
        p.play();
        EXPECT_EQ(p.state(), State::Unusable) << c.name;
        EXPECT_EQ(o.log, c.playCalls) << c.name;
        EXPECT_TRUE(p.buffers().empty()) << c.name;

        // The output would now accept everything, so only the failure the player remembers can
        // keep it silent.
        o.opens = o.takesDivision = true;
        o.log.clear();
        p.load(midiFile({track(notes(5))}));
        p.play();
        EXPECT_EQ(p.state(), State::Unusable) << c.name;
        // The second load is refused as well: the three old events stay and the five new ones are
        // not taken.
        EXPECT_EQ(p.events().size(), 3u) << c.name;
        EXPECT_EQ(o.log, "") << c.name;
        EXPECT_TRUE(o.queued.empty()) << c.name;
    }
}

TEST_F(MidiPlayerTest, WaitsWhileTheOutputIsGettingReady)
{
    loadNotes(3);
    output.waiting = true;
    // While the output is pending, play makes no call and leaves the player ready, so a caller can
    // simply try again later. Such a wait does not count as a failed open.
    player.play();
    player.play();
    EXPECT_EQ(player.state(), State::Ready);
    EXPECT_EQ(output.log, "");
    output.waiting = false;
    player.play();
    EXPECT_EQ(player.state(), State::Playing);
    EXPECT_EQ(output.log, Start);
}

TEST_F(MidiPlayerTest, RefusesTunesItCannotPlay)
{
    struct Case {
        const char* name;
        Bytes file;
        State state;
    };
    // A tune that loops needs some length, so events on tick 0 alone are refused, while a single
    // one on tick 1 is enough. 0xE728 has its top bit set, which in a MIDI header means frames a
    // second instead of ticks a quarter; 0x7FFF is the largest value with that bit clear.
    const Case cases[] = {
        {"division 0", midiFile({track(notes(3))}, 0), State::Unusable},
        {"frames per second", midiFile({track(notes(3))}, 0xE728), State::Unusable},
        {"every event on tick 0", midiFile({track(hex("00 90 3C 40 00 3C 00")), track(hex("00 C0 05"))}),
            State::Unusable},
        {"no event stored", midiFile({track(hex("10 FF 01 01 61"))}), State::Unusable},
        {"one event after tick 0", midiFile({track(hex("00 90 3C 40 00 3C 00")), track(hex("01 C0 05"))}),
            State::Ready},
        {"the largest division", midiFile({track(notes(3))}, 0x7FFF), State::Ready},
    };
    for (const Case& c : cases) {
        MidiFileReader::resetCarriedState();
        FakeMidiOutput o;
        MidiPlayer p(o);
        p.load(c.file);
        EXPECT_EQ(p.state(), c.state) << c.name;
        p.play();
        // A ready tune must queue something and an unusable one nothing.
        EXPECT_EQ(o.queued.empty(), c.state == State::Unusable) << c.name;
    }
}

TEST_F(MidiPlayerTest, LoadingWhilePlayingStopsFirst)
{
    loadNotes(250);
    player.play();
    // Leaves only the calls made by the load in the log.
    output.log.clear();
    player.load(midiFile({track(notes(20))}));
    // The queued block is a slice of the old list, so the output has to let go of it before the
    // list is replaced.
    EXPECT_EQ(output.log, "stop close");
    EXPECT_EQ(player.state(), State::Ready);
    EXPECT_EQ(player.events().size(), 20u);
    EXPECT_TRUE(player.buffers().empty());
}

TEST_F(MidiPlayerTest, TheDestructorStopsThePlayingTune)
{
    FakeMidiOutput o;
    {
        // The inner scope ends the player while the output is still there to be looked at.
        MidiPlayer p(o);
        p.load(midiFile({track(notes(3))}));
        p.play();
    }
    EXPECT_EQ(o.log, Start + " stop close");
}

TEST_F(MidiPlayerTest, PlaysTheGamesTune)
{
    const EmbeddedResource* resource = findEmbeddedResource(ResourceType::RcData, 239);
    ASSERT_NE(resource, nullptr);
    player.load(resource->bytes());
    ASSERT_EQ(player.state(), State::Ready);
    player.play();
    const std::size_t count = player.events().size();
    // Rounds up: 101 events would need 2 buffers, and 200 also 2.
    EXPECT_EQ(player.buffers().size(), (count + 99) / 100);
    // As many finished blocks as there are buffers go once round the tune, so the last block
    // queued is the first buffer again.
    for (std::size_t i = 0; i < player.buffers().size(); ++i)
        output.finishBlock();
    EXPECT_EQ(bufferIndex(output.queued.back()), 0u);
    EXPECT_EQ(output.queued.size(), player.buffers().size() + 1);
}

} // namespace
} // namespace velsker
