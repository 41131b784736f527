#include "audio/SoundfontSubset.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string_view>

namespace velsker {

namespace {

// The sizes of the records in the preset data's nine tables.
constexpr std::size_t PresetRecord = 38;
constexpr std::size_t BagRecord = 4;
constexpr std::size_t ModulatorRecord = 10;
constexpr std::size_t GeneratorRecord = 4;
constexpr std::size_t InstrumentRecord = 22;
constexpr std::size_t SampleRecord = 46;

// The generators that point into the next table down.
constexpr std::uint16_t InstrumentGenerator = 41;
constexpr std::uint16_t SampleGenerator = 53;

// Sample types: the links of a stereo pair, and those left to the whole
// file's load.
constexpr std::uint16_t RightSample = 2;
constexpr std::uint16_t LeftSample = 4;
constexpr std::uint16_t LinkedSample = 8;
constexpr std::uint16_t CompressedSample = 0x10;
constexpr std::uint16_t RomSample = 0x8000;

// The zero points that follow every sample in the data.
constexpr std::uint32_t GuardPoints = 46;
// More preset data than any real soundfont has: a broken length.
constexpr std::uint32_t LargestPresetData = 64u << 20;

std::uint16_t get16(const char* at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(at[0]) | static_cast<unsigned char>(at[1]) << 8);
}

std::uint32_t get32(const char* at)
{
    return static_cast<std::uint32_t>(get16(at)) | static_cast<std::uint32_t>(get16(at + 2)) << 16;
}

void put16(char* at, std::uint32_t value)
{
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>((value >> 8) & 0xFF);
}

void put32(char* at, std::uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

void append32(std::vector<char>& out, std::uint32_t value)
{
    char bytes[4];
    put32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void appendId(std::vector<char>& out, std::string_view id)
{
    out.insert(out.end(), id.begin(), id.end());
}

// Where a chunk's data lies in the file.
struct Chunk {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    bool found = false;
};

class FileReader {
public:
    explicit FileReader(const std::string& path)
        : in_(path, std::ios::binary)
    {
        if (in_) {
            in_.seekg(0, std::ios::end);
            const std::streamoff end = in_.tellg();
            size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        }
    }

    std::uint64_t size() const { return size_; }

    bool read(std::uint64_t offset, std::size_t count, char* out)
    {
        if (offset > size_ || count > size_ - offset)
            return false;
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(out, static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(in_.gcount()) == count;
    }

    std::optional<std::string> read(const Chunk& chunk)
    {
        std::string data(chunk.size, '\0');
        if (!read(chunk.offset, chunk.size, data.data()))
            return std::nullopt;
        return data;
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

// One of the preset data's tables: fixed-size records, the last of them a
// terminal record that only marks where the one before it ends.
class Table {
public:
    Table() = default;
    Table(std::string data, std::size_t record)
        : data_(std::move(data))
        , record_(record)
    {
    }

    // At least the terminal record, and whole records only.
    bool valid() const { return record_ != 0 && data_.size() >= record_ && data_.size() % record_ == 0; }
    // The records before the terminal one.
    std::size_t count() const { return data_.size() / record_ - 1; }
    const char* at(std::size_t index) const { return data_.data() + index * record_; }
    const char* terminal() const { return at(count()); }

private:
    std::string data_;
    std::size_t record_ = 0;
};

// A list of records kept from a table, renumbered.
class TableOut {
public:
    explicit TableOut(std::size_t record)
        : record_(record)
    {
    }
    std::size_t count() const { return data_.size() / record_; }
    char* add(const char* record)
    {
        data_.insert(data_.end(), record, record + record_);
        return data_.data() + data_.size() - record_;
    }
    void appendChunk(std::vector<char>& out, std::string_view id) const
    {
        appendId(out, id);
        append32(out, static_cast<std::uint32_t>(data_.size()));
        out.insert(out.end(), data_.begin(), data_.end());
    }

private:
    std::vector<char> data_;
    std::size_t record_;
};

// The zones of one preset or instrument, with their generators and
// modulators, and the index each zone's generators point to.
struct ZoneTables {
    const Table& bags;
    const Table& modulators;
    const Table& generators;
    std::uint16_t pointer; // the generator whose amount is an index
};

// The bags [first, last) with their generators and modulators lie inside
// their tables and in order.
bool zonesValid(const ZoneTables& z, std::size_t first, std::size_t last)
{
    if (first > last || last > z.bags.count())
        return false;
    for (std::size_t bag = first; bag < last; ++bag) {
        const char* from = z.bags.at(bag);
        const char* to = z.bags.at(bag + 1);
        if (get16(from) > get16(to) || get16(to) > z.generators.count() || get16(from + 2) > get16(to + 2) ||
            get16(to + 2) > z.modulators.count())
            return false;
    }
    return true;
}

// Calls mark with each index the zones' pointer generators hold.
template <typename Mark> void eachPointer(const ZoneTables& z, std::size_t first, std::size_t last, Mark mark)
{
    for (std::size_t bag = first; bag < last; ++bag) {
        for (std::size_t g = get16(z.bags.at(bag)); g < get16(z.bags.at(bag + 1)); ++g) {
            if (get16(z.generators.at(g)) == z.pointer)
                mark(get16(z.generators.at(g) + 2));
        }
    }
}

struct ZonesOut {
    TableOut bags{BagRecord};
    TableOut modulators{ModulatorRecord};
    TableOut generators{GeneratorRecord};
};

// Copies the zones [first, last) and their records, the pointer
// generators' amounts renumbered.
void copyZones(
    const ZoneTables& z, std::size_t first, std::size_t last, const std::vector<int>& renumber, ZonesOut& out)
{
    for (std::size_t bag = first; bag < last; ++bag) {
        char* copied = out.bags.add(z.bags.at(bag));
        put16(copied, static_cast<std::uint32_t>(out.generators.count()));
        put16(copied + 2, static_cast<std::uint32_t>(out.modulators.count()));
        for (std::size_t g = get16(z.bags.at(bag)); g < get16(z.bags.at(bag + 1)); ++g) {
            char* generator = out.generators.add(z.generators.at(g));
            if (get16(generator) == z.pointer)
                put16(generator + 2, static_cast<std::uint32_t>(renumber[get16(generator + 2)]));
        }
        for (std::size_t m = get16(z.bags.at(bag) + 2); m < get16(z.bags.at(bag + 1) + 2); ++m)
            out.modulators.add(z.modulators.at(m));
    }
}

// Ends the zone tables with a terminal bag and the file's terminal
// generator and modulator.
void endZones(const ZoneTables& z, ZonesOut& out)
{
    char terminal[BagRecord];
    put16(terminal, static_cast<std::uint32_t>(out.generators.count()));
    put16(terminal + 2, static_cast<std::uint32_t>(out.modulators.count()));
    out.bags.add(terminal);
    out.generators.add(z.generators.terminal());
    out.modulators.add(z.modulators.terminal());
}

// Numbers the marked entries in their order; -1 for the others.
std::vector<int> renumbering(const std::vector<bool>& marked)
{
    std::vector<int> numbers(marked.size(), -1);
    int next = 0;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i])
            numbers[i] = next++;
    }
    return numbers;
}

} // namespace

std::optional<std::vector<char>> SoundfontSubset::extract(const std::string& path, std::span<const MidiPreset> presets)
{
    FileReader file(path);
    char header[12];
    if (!file.read(0, sizeof header, header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "sfbk", 4) != 0)
        return std::nullopt;
    const std::uint64_t riffEnd = std::min<std::uint64_t>(file.size(), 8ull + get32(header + 4));

    // The three lists: the information, the sample data and the presets.
    Chunk info, samples, extraBits;
    std::array<Chunk, 9> tables{};
    static constexpr std::array<std::string_view, 9> TableIds{
        "phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
    for (std::uint64_t at = 12; at + 12 <= riffEnd;) {
        char list[12];
        if (!file.read(at, sizeof list, list))
            return std::nullopt;
        const std::uint32_t size = get32(list + 4);
        const std::uint64_t end = at + 8 + size;
        if (end > riffEnd)
            return std::nullopt;
        // A list too short to hold its own id is no list: an information
        // list copied whole would lose the id and be refused on the next cut.
        const bool isList = std::memcmp(list, "LIST", 4) == 0 && size >= 4;
        if (isList && std::memcmp(list + 8, "INFO", 4) == 0) {
            info = {at, static_cast<std::uint32_t>(8 + size), true};
        } else if (isList) {
            const bool sampleList = std::memcmp(list + 8, "sdta", 4) == 0;
            const bool presetList = std::memcmp(list + 8, "pdta", 4) == 0;
            for (std::uint64_t sub = at + 12; (sampleList || presetList) && sub + 8 <= end;) {
                char chunk[8];
                if (!file.read(sub, sizeof chunk, chunk))
                    return std::nullopt;
                const Chunk found{sub + 8, get32(chunk + 4), true};
                if (found.offset + found.size > end)
                    return std::nullopt;
                const std::string_view id(chunk, 4);
                if (sampleList && id == "smpl")
                    samples = found;
                else if (sampleList && id == "sm24")
                    extraBits = found;
                for (std::size_t t = 0; presetList && t < TableIds.size(); ++t) {
                    if (id == TableIds[t])
                        tables[t] = found;
                }
                sub = found.offset + found.size + (found.size & 1);
            }
        }
        at = end + (size & 1);
    }
    if (!info.found || !samples.found)
        return std::nullopt;

    static constexpr std::array<std::size_t, 9> RecordSizes{PresetRecord, BagRecord, ModulatorRecord, GeneratorRecord,
        InstrumentRecord, BagRecord, ModulatorRecord, GeneratorRecord, SampleRecord};
    std::array<Table, 9> t;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (!tables[i].found || tables[i].size > LargestPresetData)
            return std::nullopt;
        std::optional<std::string> data = file.read(tables[i]);
        if (!data)
            return std::nullopt;
        t[i] = Table(std::move(*data), RecordSizes[i]);
        if (!t[i].valid())
            return std::nullopt;
    }
    const Table& presetHeaders = t[0];
    const Table& instruments = t[4];
    const Table& sampleHeaders = t[8];
    const ZoneTables presetZones{t[1], t[2], t[3], InstrumentGenerator};
    const ZoneTables instrumentZones{t[5], t[6], t[7], SampleGenerator};

    // The presets wanted, then the instruments they use, then the samples.
    const std::set<MidiPreset> wanted(presets.begin(), presets.end());
    std::vector<std::size_t> keptPresets;
    std::vector<bool> keptInstruments(instruments.count(), false);
    bool inRange = true;
    for (std::size_t p = 0; p < presetHeaders.count(); ++p) {
        const char* record = presetHeaders.at(p);
        if (!wanted.contains(MidiPreset{get16(record + 22), get16(record + 20)}))
            continue;
        const std::size_t first = get16(record + 24);
        const std::size_t last = get16(presetHeaders.at(p + 1) + 24);
        if (!zonesValid(presetZones, first, last))
            return std::nullopt;
        keptPresets.push_back(p);
        eachPointer(presetZones, first, last, [&](std::size_t i) {
            inRange = inRange && i < keptInstruments.size();
            if (inRange)
                keptInstruments[i] = true;
        });
    }
    if (keptPresets.empty() || !inRange)
        return std::nullopt;

    std::vector<bool> keptSamples(sampleHeaders.count(), false);
    for (std::size_t i = 0; i < instruments.count(); ++i) {
        if (!keptInstruments[i])
            continue;
        const std::size_t first = get16(instruments.at(i) + 20);
        const std::size_t last = get16(instruments.at(i + 1) + 20);
        if (!zonesValid(instrumentZones, first, last))
            return std::nullopt;
        eachPointer(instrumentZones, first, last, [&](std::size_t s) {
            inRange = inRange && s < keptSamples.size();
            if (inRange)
                keptSamples[s] = true;
        });
    }
    if (!inRange)
        return std::nullopt;
    // Each half of a stereo pair keeps the other, so the links stay whole.
    for (bool added = true; added;) {
        added = false;
        for (std::size_t s = 0; s < keptSamples.size(); ++s) {
            const char* record = sampleHeaders.at(s);
            const std::uint16_t type = get16(record + 44);
            const std::size_t link = get16(record + 42);
            if (keptSamples[s] && (type & (RightSample | LeftSample | LinkedSample)) && link < keptSamples.size() &&
                !keptSamples[link]) {
                keptSamples[link] = true;
                added = true;
            }
        }
    }

    // The kept samples' points, each with the guard points after it. The
    // 24-bit files' low bytes come along when the file's are whole, as
    // the synthesiser ignores them otherwise.
    const std::uint64_t points = samples.size / 2;
    const bool withExtraBits = extraBits.found && extraBits.size >= points;
    const std::vector<int> sampleNumbers = renumbering(keptSamples);
    std::vector<char> sampleData;
    std::vector<char> extraData;
    TableOut sampleOut(SampleRecord);
    for (std::size_t s = 0; s < keptSamples.size(); ++s) {
        if (!keptSamples[s])
            continue;
        char* record = sampleOut.add(sampleHeaders.at(s));
        const std::uint16_t type = get16(record + 44);
        const std::uint32_t start = get32(record + 20);
        const std::uint32_t end = get32(record + 24);
        if ((type & (CompressedSample | RomSample)) || start > end || end > points)
            return std::nullopt;
        const std::uint64_t newStart = sampleData.size() / 2;
        const std::uint64_t copied = std::min<std::uint64_t>(points, std::uint64_t{end} + GuardPoints) - start;
        const std::uint64_t kept = std::uint64_t{end} - start + GuardPoints;
        if (newStart + kept > 0x7FFFFFFFu)
            return std::nullopt;
        sampleData.resize(static_cast<std::size_t>((newStart + kept) * 2), '\0');
        if (!file.read(samples.offset + std::uint64_t{start} * 2, static_cast<std::size_t>(copied * 2),
                sampleData.data() + newStart * 2))
            return std::nullopt;
        if (withExtraBits) {
            extraData.resize(static_cast<std::size_t>(newStart + kept), '\0');
            if (!file.read(extraBits.offset + start, static_cast<std::size_t>(copied), extraData.data() + newStart))
                return std::nullopt;
        }
        // The loop keeps its place against the sample, even one that lies
        // outside it (the synthesiser mends such loops by that place).
        const auto moved = [&](std::uint32_t point) {
            return static_cast<std::int64_t>(point) - start + static_cast<std::int64_t>(newStart);
        };
        if (moved(get32(record + 28)) < 0 || moved(get32(record + 32)) < 0 || moved(get32(record + 28)) > 0xFFFFFFFF ||
            moved(get32(record + 32)) > 0xFFFFFFFF)
            return std::nullopt;
        put32(record + 20, static_cast<std::uint32_t>(moved(start)));
        put32(record + 24, static_cast<std::uint32_t>(moved(end)));
        put32(record + 28, static_cast<std::uint32_t>(moved(get32(record + 28))));
        put32(record + 32, static_cast<std::uint32_t>(moved(get32(record + 32))));
        const std::size_t link = get16(record + 42);
        if ((type & (RightSample | LeftSample | LinkedSample)) && link < sampleNumbers.size())
            put16(record + 42, static_cast<std::uint32_t>(sampleNumbers[link]));
    }
    sampleOut.add(sampleHeaders.terminal());

    // The preset data, renumbered from the top down.
    const std::vector<int> instrumentNumbers = renumbering(keptInstruments);
    TableOut presetOut(PresetRecord);
    ZonesOut presetZonesOut;
    for (std::size_t p : keptPresets) {
        put16(presetOut.add(presetHeaders.at(p)) + 24, static_cast<std::uint32_t>(presetZonesOut.bags.count()));
        copyZones(presetZones, get16(presetHeaders.at(p) + 24), get16(presetHeaders.at(p + 1) + 24), instrumentNumbers,
            presetZonesOut);
    }
    put16(presetOut.add(presetHeaders.terminal()) + 24, static_cast<std::uint32_t>(presetZonesOut.bags.count()));
    endZones(presetZones, presetZonesOut);

    TableOut instrumentOut(InstrumentRecord);
    ZonesOut instrumentZonesOut;
    for (std::size_t i = 0; i < instruments.count(); ++i) {
        if (!keptInstruments[i])
            continue;
        put16(instrumentOut.add(instruments.at(i)) + 20, static_cast<std::uint32_t>(instrumentZonesOut.bags.count()));
        copyZones(instrumentZones, get16(instruments.at(i) + 20), get16(instruments.at(i + 1) + 20), sampleNumbers,
            instrumentZonesOut);
    }
    put16(instrumentOut.add(instruments.terminal()) + 20, static_cast<std::uint32_t>(instrumentZonesOut.bags.count()));
    endZones(instrumentZones, instrumentZonesOut);

    // The file: the information as it was, the samples, the presets.
    std::vector<char> out;
    appendId(out, "RIFF");
    append32(out, 0);
    appendId(out, "sfbk");
    const std::size_t infoAt = out.size();
    out.resize(infoAt + info.size);
    if (!file.read(info.offset, info.size, out.data() + infoAt))
        return std::nullopt;
    if (info.size & 1)
        out.push_back('\0');

    const std::size_t sampleListAt = out.size();
    appendId(out, "LIST");
    append32(out, 0);
    appendId(out, "sdta");
    appendId(out, "smpl");
    append32(out, static_cast<std::uint32_t>(sampleData.size()));
    out.insert(out.end(), sampleData.begin(), sampleData.end());
    if (withExtraBits) {
        appendId(out, "sm24");
        append32(out, static_cast<std::uint32_t>(extraData.size()));
        out.insert(out.end(), extraData.begin(), extraData.end());
        if (extraData.size() & 1)
            out.push_back('\0');
    }
    put32(out.data() + sampleListAt + 4, static_cast<std::uint32_t>(out.size() - sampleListAt - 8));

    const std::size_t presetListAt = out.size();
    appendId(out, "LIST");
    append32(out, 0);
    appendId(out, "pdta");
    presetOut.appendChunk(out, "phdr");
    presetZonesOut.bags.appendChunk(out, "pbag");
    presetZonesOut.modulators.appendChunk(out, "pmod");
    presetZonesOut.generators.appendChunk(out, "pgen");
    instrumentOut.appendChunk(out, "inst");
    instrumentZonesOut.bags.appendChunk(out, "ibag");
    instrumentZonesOut.modulators.appendChunk(out, "imod");
    instrumentZonesOut.generators.appendChunk(out, "igen");
    sampleOut.appendChunk(out, "shdr");
    put32(out.data() + presetListAt + 4, static_cast<std::uint32_t>(out.size() - presetListAt - 8));
    put32(out.data() + 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

} // namespace velsker
