// The soundfont cut down to some presets: on a small soundfont built here,
// what is kept and renumbered, and the files it leaves to a whole load.

#include "audio/SoundfontSubset.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace velsker {
namespace {

using Bytes = std::string;

// Keeps the low 16 bits of v and appends them little-endian, so a negative point that was cast to
// 16 bits keeps its pattern: -1 is written as FF FF.
void put16(Bytes& b, std::uint32_t v)
{
    byteorder::appendU16LE(b, static_cast<std::uint16_t>(v));
}
void put32(Bytes& b, std::uint32_t v)
{
    byteorder::appendU32LE(b, v);
}
std::uint32_t get16(const Bytes& b, std::size_t at)
{
    return byteorder::loadU16LE(b, at);
}
std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return byteorder::loadU32LE(b, at);
}
// Pads to the 20 bytes of a name field, and would cut a longer name, so that the fields behind it
// stay at fixed offsets.
Bytes name(const std::string& n)
{
    Bytes b = n;
    b.resize(20, '\0');
    return b;
}
// The size field leaves out the pad byte that keeps the next chunk at an even offset: three bytes
// of data give size 3 but 12 bytes in all.
Bytes chunk(const std::string& id, const Bytes& data)
{
    Bytes b = id;
    put32(b, static_cast<std::uint32_t>(data.size()));
    b += data;
    if (data.size() & 1)
        b += '\0';
    return b;
}
// The four-character type is part of the data, so the list's size counts it too.
Bytes list(const std::string& type, const Bytes& chunks)
{
    return chunk("LIST", type + chunks);
}

// The link is the index of the other half of a stereo pair; the defaults describe a mono sample,
// which has none.
struct Sample {
    std::vector<std::int16_t> points;
    std::uint32_t loopStart; // within the sample
    std::uint32_t loopEnd;
    std::uint16_t link = 0;
    std::uint16_t type = 1;
};

// Three samples (a mono one and a stereo pair), two instruments (the mono
// sample; the pair, a zone each) and three presets: 0:5 and the kit 128:0
// on the mono instrument, 0:7 on the pair. Each table ends with its
// terminal record, as in every soundfont.
struct TinySoundfont {
    std::vector<Sample> samples{
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, 8},
        {{-1, -2, -3, -4, -5}, 1, 4, 2, 4},
        {{100, 200, 300, 400, 500, 600}, 0, 5, 1, 2},
    };
    bool withExtraBits = false;
    // Changes made to the tables before they are written.
    std::function<void(std::map<std::string, Bytes>&)> change;

    // Lays the points out first, because a sample header holds absolute positions in them, then
    // fills the tables by name, lets the change edit them, and wraps everything in chunks last.
    Bytes build() const
    {
        Bytes smpl, sm24;
        std::map<std::string, Bytes> t;
        std::uint32_t at = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Sample& s = samples[i];
            // Each sample is followed by 46 zero guard points, so the three samples start at
            // points 0, 56 and 107 and the data ends at 159.
            for (std::size_t p = 0; p < s.points.size() + 46; ++p) {
                put16(smpl, p < s.points.size() ? static_cast<std::uint16_t>(s.points[p]) : 0);
                // The low byte tells its sample and point, 10 * i + p, so a test can see that it
                // moved along with its point: 11 is point 1 of sample 1.
                sm24 += static_cast<char>(p < s.points.size() ? 10 * i + p : 0);
            }
            Bytes& h = t["shdr"];
            h += name("sample" + std::to_string(i));
            const auto size = static_cast<std::uint32_t>(s.points.size());
            // Loop positions are stored absolute, like start and end: sample 1 starts at 56, so
            // its loop of 1 to 4 is written as 57 to 60.
            for (std::uint32_t v : {at, at + size, at + s.loopStart, at + s.loopEnd, 44100u})
                put32(h, v);
            h += static_cast<char>(60);
            h += '\0';
            put16(h, s.link);
            put16(h, s.type);
            at += size + 46;
        }
        t["shdr"] += name("EOS") + Bytes(26, '\0');
        // Instrument zones: gen 53 (sample id); instrument 1 has a global
        // zone with a modulator before its two zones.
        const auto gen = [](Bytes& b, std::uint32_t op, std::uint32_t amount) {
            put16(b, op);
            put16(b, amount);
        };
        gen(t["igen"], 53, 0);
        gen(t["igen"], 17, 250); // a pan in the global zone
        gen(t["igen"], 53, 1);
        gen(t["igen"], 53, 2);
        gen(t["igen"], 0, 0);
        t["imod"] = Bytes(10, '\x05') + Bytes(10, '\0');
        // A pair holds a zone's first generator and first modulator, and the zone ends where the
        // next pair begins. Pair 1, the global zone, owns generator 1 and modulator 0; the later
        // ones start at modulator 1, the terminal record, and so have no modulators.
        for (auto [g, m] : {std::pair{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}) {
            put16(t["ibag"], static_cast<std::uint32_t>(g));
            put16(t["ibag"], static_cast<std::uint32_t>(m));
        }
        t["inst"] = name("mono");
        // The number behind each name is the instrument's first bag: the mono instrument has bag
        // 0, the pair has bags 1 to 3, and the terminal record's 4 closes the pair.
        put16(t["inst"], 0);
        t["inst"] += name("pair");
        put16(t["inst"], 1);
        t["inst"] += name("EOI");
        put16(t["inst"], 4);
        // Preset zones: gen 41 (instrument).
        gen(t["pgen"], 41, 0);
        gen(t["pgen"], 41, 1);
        gen(t["pgen"], 41, 0);
        gen(t["pgen"], 0, 0);
        t["pmod"] = Bytes(10, '\0');
        for (int g : {0, 1, 2, 3}) {
            put16(t["pbag"], static_cast<std::uint32_t>(g));
            put16(t["pbag"], 0);
        }
        // Here the tuple gives program before bank, the order of the record's fields, while a
        // MidiPreset in the tests names the bank first. The last number is the preset's first bag.
        for (auto [n, program, bank, bag] :
            {std::tuple{"piano", 5, 0, 0}, {"pair", 7, 0, 1}, {"kit", 0, 128, 2}, {"EOP", 0, 0, 3}}) {
            t["phdr"] += name(n);
            put16(t["phdr"], static_cast<std::uint32_t>(program));
            put16(t["phdr"], static_cast<std::uint32_t>(bank));
            put16(t["phdr"], static_cast<std::uint32_t>(bag));
            t["phdr"] += Bytes(12, '\0');
        }
        // The change must run before the tables are wrapped: the chunk sizes are then taken from
        // the edited tables, and a case breaks only what it means to break.
        if (change)
            change(t);
        Bytes pdta;
        for (const char* id : {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"})
            pdta += chunk(id, t[id]);
        const Bytes body = "sfbk" + list("INFO", chunk("ifil", "\2\0\1\0") + chunk("INAM", "tiny")) +
            list("sdta", chunk("smpl", smpl) + (withExtraBits ? chunk("sm24", sm24) : "")) + list("pdta", pdta);
        return chunk("RIFF", body);
    }
};

// The chunks of a soundfont by id, the lists' own included.
std::map<std::string, Bytes> chunks(const Bytes& file)
{
    std::map<std::string, Bytes> found;
    // A list is entered past its 12 bytes of id, size and type, and its contents end 8 + size
    // bytes after its start. Other chunks are stored without their pad byte; a repeated id would
    // replace the earlier entry.
    std::function<void(std::size_t, std::size_t)> walk = [&](std::size_t at, std::size_t end) {
        while (at + 8 <= end) {
            const std::string id = file.substr(at, 4);
            const std::uint32_t size = get32(file, at + 4);
            if (id == "LIST" || id == "RIFF")
                walk(at + 12, at + 8 + size);
            else
                found[id] = file.substr(at + 8, size);
            at += 8 + size + (size & 1);
        }
    };
    walk(0, file.size());
    return found;
}

class SoundfontSubsetTest : public ::testing::Test {
protected:
    std::optional<Bytes> extract(const TinySoundfont& font, std::vector<MidiPreset> presets)
    {
        return extractFile(font.build(), presets);
    }
    std::optional<Bytes> extractFile(const Bytes& file, std::vector<MidiPreset> presets)
    {
        // The temporary stream closes at the end of this statement, so the file is fully written
        // before it is read. Opening it truncates, which lets one test extract several files in
        // turn.
        std::ofstream(path_, std::ios::binary) << file;
        const std::optional<std::vector<char>> out = SoundfontSubset::extract(path_.string(), presets);
        if (!out)
            return std::nullopt;
        return Bytes(out->begin(), out->end());
    }
    ~SoundfontSubsetTest() override { std::filesystem::remove(path_); }

    // The random number and the test's name keep tests running at the same time from sharing a
    // file.
    std::filesystem::path path_ = std::filesystem::temp_directory_path() /
        ("soundfont-subset-" + std::to_string(std::random_device{}()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sf2");
};

TEST_F(SoundfontSubsetTest, KeepsThePresetsWithTheirInstrumentsAndSamplesRenumbered)
{
    TinySoundfont font;
    font.withExtraBits = true;
    // The font has no preset 3:3; one missing preset is passed over as long as another one is
    // found.
    const std::optional<Bytes> out = extract(font, {{0, 7}, {3, 3}});
    ASSERT_TRUE(out);
    std::map<std::string, Bytes> c = chunks(*out);
    EXPECT_EQ(c["INAM"], "tiny");

    // One preset and its terminal, on the pair, now instrument 0.
    ASSERT_EQ(c["phdr"].size(), 2 * 38u);
    EXPECT_EQ(c["phdr"].substr(0, 4), "pair");
    EXPECT_EQ(get16(c["phdr"], 20), 7u);
    EXPECT_EQ(get16(c["phdr"], 38 + 24), 1u) << "the terminal preset ends the one bag";
    ASSERT_EQ(c["pgen"].size(), 2 * 4u);
    EXPECT_EQ(get16(c["pgen"], 0), 41u);
    EXPECT_EQ(get16(c["pgen"], 2), 0u);

    // The pair's global zone with its generator and modulator, then a zone
    // for each sample, numbered 0 and 1 and linked to each other.
    ASSERT_EQ(c["inst"].size(), 2 * 22u);
    EXPECT_EQ(c["inst"].substr(0, 4), "pair");
    EXPECT_EQ(c["ibag"].size(), 4 * 4u);
    EXPECT_EQ(c["imod"], Bytes(10, '\x05') + Bytes(10, '\0'));
    ASSERT_EQ(c["igen"].size(), 4 * 4u);
    EXPECT_EQ(get16(c["igen"], 0), 17u);
    // Generator records are 4 bytes with the amount in the last two, so 6 and 10 are the amounts
    // of records 1 and 2: the sample ids, 1 and 2 in the source, now 0 and 1.
    EXPECT_EQ(get16(c["igen"], 6), 0u);
    EXPECT_EQ(get16(c["igen"], 10), 1u);

    ASSERT_EQ(c["shdr"].size(), 3 * 46u);
    const Bytes& s = c["shdr"];
    // start, end, loop start and end of each, and the link.
    EXPECT_EQ(get32(s, 20), 0u);
    EXPECT_EQ(get32(s, 24), 5u);
    EXPECT_EQ(get32(s, 28), 1u);
    EXPECT_EQ(get32(s, 32), 4u);
    EXPECT_EQ(get16(s, 42), 1u);
    // The second sample starts at 51, after the first one's 5 points and 46 guard points. Its
    // loop, 0 to 5 within the sample, therefore becomes 51 to 56, and its link 1 becomes 0.
    EXPECT_EQ(get32(s, 46 + 20), 51u);
    EXPECT_EQ(get32(s, 46 + 24), 57u);
    EXPECT_EQ(get32(s, 46 + 28), 51u);
    EXPECT_EQ(get32(s, 46 + 32), 56u);
    EXPECT_EQ(get16(s, 46 + 42), 0u);

    // The pair's points, each sample followed by its zero guard points,
    // and their low bytes alike.
    ASSERT_EQ(c["smpl"].size(), 2u * (51 + 52));
    EXPECT_EQ(static_cast<std::int16_t>(get16(c["smpl"], 0)), -1);
    EXPECT_EQ(get16(c["smpl"], 2 * 50), 0u);
    EXPECT_EQ(get16(c["smpl"], 2 * 51), 100u);
    EXPECT_EQ(get16(c["smpl"], 2 * 56), 600u);
    // 103 is odd, so this also checks that the size field does not count the pad byte.
    ASSERT_EQ(c["sm24"].size(), 51u + 52);
    EXPECT_EQ(c["sm24"][1], 11);
    EXPECT_EQ(c["sm24"][51 + 2], 22);
}

TEST_F(SoundfontSubsetTest, ThePresetsSharingAnInstrumentKeepItOnce)
{
    // Both presets point at instrument 0, so there are three preset records with the terminal, but
    // one instrument and one sample of 10 + 46 points. The source has no sm24 chunk here, and none
    // may appear.
    const std::optional<Bytes> out = extract(TinySoundfont{}, {{0, 5}, {128, 0}});
    ASSERT_TRUE(out);
    std::map<std::string, Bytes> c = chunks(*out);
    EXPECT_EQ(c["phdr"].size(), 3 * 38u);
    EXPECT_EQ(c["inst"].size(), 2 * 22u);
    EXPECT_EQ(c["shdr"].size(), 2 * 46u);
    EXPECT_EQ(c["smpl"].size(), 2u * 56);
    EXPECT_EQ(c.count("sm24"), 0u);
}

TEST_F(SoundfontSubsetTest, FilesItCannotCutAreLeftToTheWholeLoad)
{
    // Overwrites one 16-bit field at a byte offset. The lambda captures by value because it
    // outlives the call that makes it.
    const auto tableChange = [](std::string table, std::size_t at, std::uint32_t value) {
        return [=](std::map<std::string, Bytes>& t) {
            byteorder::storeU16LE(t[table], at, static_cast<std::uint16_t>(value));
        };
    };
    struct Case {
        const char* what;
        std::function<void(std::map<std::string, Bytes>&)> change;
    };
    // Each edit hits a record that preset 0:7 depends on, or breaks a whole table. Offsets are
    // record start plus field: 46 + 24 is the end of sample 1, where 4000 lies far beyond the 159
    // points, and 4 in pbag is bag 1's first generator, raised to 3 while bag 2 still says 2.
    const Case cases[] = {
        {"an instrument past the table", tableChange("pgen", 4 + 2, 9)},
        {"a sample past the table", tableChange("igen", 8 + 2, 7)},
        {"a bag past the table", tableChange("phdr", 38 + 24, 40)},
        {"bags out of order", tableChange("pbag", 4, 3)},
        {"a sample past the data", tableChange("shdr", 46 + 24, 4000)},
        {"a compressed sample", tableChange("shdr", 46 + 44, 0x14)},
        {"a ROM sample", tableChange("shdr", 2 * 46 + 44, 0x8001)},
        {"a broken record size", [](std::map<std::string, Bytes>& t) { t["pbag"] += "x"; }},
        {"no sample headers", [](std::map<std::string, Bytes>& t) { t["shdr"].clear(); }},
    };
    for (const Case& c : cases) {
        TinySoundfont font;
        font.change = c.change;
        EXPECT_FALSE(extract(font, {{0, 7}})) << c.what;
    }
    // Unlike a request where one preset is missing, finding none of them gives no result at all.
    EXPECT_FALSE(extract(TinySoundfont{}, {{0, 1}})) << "none of the presets";
    const Bytes whole = TinySoundfont{}.build();
    // The last 60 bytes belong to the sample headers, so the sizes written in the file now promise
    // more than it holds.
    EXPECT_FALSE(extractFile(whole.substr(0, whole.size() - 60), {{0, 7}})) << "a file cut short";
    EXPECT_FALSE(extractFile("RIFX" + whole.substr(4), {{0, 7}})) << "not a RIFF file";
    Bytes shortInfo = whole;
    // Byte 16 is the INFO list's size, after the 12 bytes of the RIFF header and the list's own
    // id; 3 cannot even cover the four-character type. The explicit length keeps the zero bytes in
    // the string.
    shortInfo.replace(16, 4, std::string("\3\0\0\0", 4));
    EXPECT_FALSE(extractFile(shortInfo, {{0, 7}})) << "an information list shorter than its id";
    EXPECT_FALSE(SoundfontSubset::extract("/nonexistent/none.sf2", std::vector<MidiPreset>{{0, 7}}));
}

} // namespace
} // namespace velsker
