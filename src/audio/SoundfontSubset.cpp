#include "audio/SoundfontSubset.h"

#include "platform/ByteOrder.h"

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
// Two 16-bit indexes: the zone's first generator, then its first modulator. The next bag's indexes
// end both lists, which is why a terminal bag is needed.
constexpr std::size_t BagRecord = 4;
constexpr std::size_t ModulatorRecord = 10;
// A 16-bit generator number followed by its 16-bit amount.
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

// Where the fields lie in the records, as offsets from a record's start.
// A preset header: its name, then these, then three unused numbers.
constexpr std::size_t PresetNumberAt = 20;
constexpr std::size_t PresetBankAt = 22;
constexpr std::size_t PresetBagAt = 24; // the preset's first zone
// A bag (a zone): where its generators and its modulators begin.
constexpr std::size_t BagGeneratorAt = 0;
constexpr std::size_t BagModulatorAt = 2;
// A generator: which one, and its amount.
constexpr std::size_t GeneratorOperatorAt = 0;
constexpr std::size_t GeneratorAmountAt = 2;
// An instrument: its name, then its first zone.
constexpr std::size_t InstrumentBagAt = 20;
// A sample header: its name, then its points in the sample data, its rate
// and pitch, the other half of a stereo pair and its type.
constexpr std::size_t SampleStartAt = 20;
constexpr std::size_t SampleEndAt = 24;
constexpr std::size_t SampleLoopStartAt = 28;
constexpr std::size_t SampleLoopEndAt = 32;
constexpr std::size_t SampleLinkAt = 42;
constexpr std::size_t SampleTypeAt = 44;

using byteorder::loadU16LE;
using byteorder::loadU32LE;

// The 16-bit fields written here hold table indices, which the format
// keeps below 65536.
void store16(std::span<char> record, std::size_t at, std::size_t value)
{
    byteorder::storeU16LE(record, at, static_cast<std::uint16_t>(value));
}

void append32(std::vector<char>& out, std::uint32_t value)
{
    std::array<char, 4> bytes{};
    byteorder::storeU32LE(bytes, 0, value);
    out.insert(out.end(), bytes.begin(), bytes.end());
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

// Measures the file once on opening and checks reads against that size. A file that does not open
// has size 0, so its first read fails and no separate check for opening is needed.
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
        // Comparing count with what remains, rather than adding it to offset, avoids a sum that
        // could wrap.
        if (offset > size_ || count > size_ - offset)
            return false;
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(out, static_cast<std::streamsize>(count));
        return static_cast<std::size_t>(in_.gcount()) == count;
    }

    std::optional<std::string> read(const Chunk& chunk)
    {
        // The whole chunk is allocated before the read, so the caller bounds chunk.size first.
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
    std::span<const char> at(std::size_t index) const { return std::span(data_).subspan(index * record_, record_); }
    std::span<const char> terminal() const { return at(count()); }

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
    // The copy, to be changed before the next add.
    std::span<char> add(std::span<const char> record)
    {
        data_.insert(data_.end(), record.begin(), record.end());
        return std::span(data_).last(record_);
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

// The preset data's nine tables.
struct PresetTables {
    Table presets;
    Table presetBags;
    Table presetModulators;
    Table presetGenerators;
    Table instruments;
    Table instrumentBags;
    Table instrumentModulators;
    Table instrumentGenerators;
    Table samples;
};

// Each table's chunk id and record size, in the order of the file.
struct TableChunk {
    std::string_view id;
    std::size_t record;
    Table PresetTables::*table;
};
constexpr std::array<TableChunk, 9> TableChunks{{
    {"phdr", PresetRecord, &PresetTables::presets},
    {"pbag", BagRecord, &PresetTables::presetBags},
    {"pmod", ModulatorRecord, &PresetTables::presetModulators},
    {"pgen", GeneratorRecord, &PresetTables::presetGenerators},
    {"inst", InstrumentRecord, &PresetTables::instruments},
    {"ibag", BagRecord, &PresetTables::instrumentBags},
    {"imod", ModulatorRecord, &PresetTables::instrumentModulators},
    {"igen", GeneratorRecord, &PresetTables::instrumentGenerators},
    {"shdr", SampleRecord, &PresetTables::samples},
}};

// Where the parts of the file lie: the information list whole, the sample
// data and its 24-bit low bytes, and the preset data's tables in the order
// of TableChunks.
struct FileLayout {
    Chunk info;
    Chunk samples;
    Chunk extraBits;
    std::array<Chunk, TableChunks.size()> tables{};
};

// The zones of one preset or instrument, with their generators and
// modulators, and the index each zone's generators point to.
struct ZoneTables {
    // References, so the tables must outlive this.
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
        const auto from = z.bags.at(bag);
        const auto to = z.bags.at(bag + 1);
        if (loadU16LE(from, BagGeneratorAt) > loadU16LE(to, BagGeneratorAt) ||
            loadU16LE(to, BagGeneratorAt) > z.generators.count() ||
            loadU16LE(from, BagModulatorAt) > loadU16LE(to, BagModulatorAt) ||
            loadU16LE(to, BagModulatorAt) > z.modulators.count())
            return false;
    }
    return true;
}

// Calls mark with each index the zones' pointer generators hold.
template <typename Mark> void eachPointer(const ZoneTables& z, std::size_t first, std::size_t last, Mark mark)
{
    for (std::size_t bag = first; bag < last; ++bag) {
        for (std::size_t g = loadU16LE(z.bags.at(bag), BagGeneratorAt);
             g < loadU16LE(z.bags.at(bag + 1), BagGeneratorAt); ++g) {
            if (loadU16LE(z.generators.at(g), GeneratorOperatorAt) == z.pointer)
                mark(loadU16LE(z.generators.at(g), GeneratorAmountAt));
        }
    }
}

// Grows over successive copyZones calls, one per preset or instrument, until endZones closes it.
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
        const auto from = z.bags.at(bag);
        const auto to = z.bags.at(bag + 1);
        const auto copied = out.bags.add(from);
        store16(copied, BagGeneratorAt, out.generators.count());
        store16(copied, BagModulatorAt, out.modulators.count());
        for (std::size_t g = loadU16LE(from, BagGeneratorAt); g < loadU16LE(to, BagGeneratorAt); ++g) {
            const auto generator = out.generators.add(z.generators.at(g));
            if (loadU16LE(generator, GeneratorOperatorAt) == z.pointer)
                store16(generator, GeneratorAmountAt,
                    static_cast<std::uint16_t>(renumber[loadU16LE(generator, GeneratorAmountAt)]));
        }
        for (std::size_t m = loadU16LE(from, BagModulatorAt); m < loadU16LE(to, BagModulatorAt); ++m)
            out.modulators.add(z.modulators.at(m));
    }
}

// Ends the zone tables with a terminal bag and the file's terminal
// generator and modulator.
void endZones(const ZoneTables& z, ZonesOut& out)
{
    std::array<char, BagRecord> terminal{};
    store16(terminal, BagGeneratorAt, out.generators.count());
    store16(terminal, BagModulatorAt, out.modulators.count());
    out.bags.add(terminal);
    out.generators.add(z.generators.terminal());
    out.modulators.add(z.modulators.terminal());
}

// Numbers the marked entries in their order; -1 for the others.
std::vector<int> renumbering(const std::vector<bool>& marked)
{
    // Marks of no, yes, no, yes give -1, 0, -1, 1. Tables written in ascending order of the old
    // index therefore match these numbers.
    std::vector<int> numbers(marked.size(), -1);
    int next = 0;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i])
            numbers[i] = next++;
    }
    return numbers;
}

// Finds the information list and the chunks of the sample and preset
// lists; nothing when the file is no soundfont or a chunk runs past its
// list.
std::optional<FileLayout> findChunks(FileReader& file)
{
    char header[12];
    if (!file.read(0, sizeof header, header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "sfbk", 4) != 0)
        return std::nullopt;
    const std::uint64_t riffEnd = std::min<std::uint64_t>(file.size(), 8ull + loadU32LE(header, 4));

    FileLayout layout;
    for (std::uint64_t at = 12; at + 12 <= riffEnd;) {
        char list[12];
        if (!file.read(at, sizeof list, list))
            return std::nullopt;
        const std::uint32_t size = loadU32LE(list, 4);
        const std::uint64_t end = at + 8 + size;
        if (end > riffEnd)
            return std::nullopt;
        // A list too short to hold its own id is no list: an information
        // list copied whole would lose the id and be refused on the next cut.
        const bool isList = std::memcmp(list, "LIST", 4) == 0 && size >= 4;
        if (isList && std::memcmp(list + 8, "INFO", 4) == 0) {
            layout.info = {at, static_cast<std::uint32_t>(8 + size), true};
        } else if (isList) {
            const bool sampleList = std::memcmp(list + 8, "sdta", 4) == 0;
            const bool presetList = std::memcmp(list + 8, "pdta", 4) == 0;
            for (std::uint64_t sub = at + 12; (sampleList || presetList) && sub + 8 <= end;) {
                char chunk[8];
                if (!file.read(sub, sizeof chunk, chunk))
                    return std::nullopt;
                const Chunk found{sub + 8, loadU32LE(chunk, 4), true};
                if (found.offset + found.size > end)
                    return std::nullopt;
                const std::string_view id(chunk, 4);
                if (sampleList && id == "smpl")
                    layout.samples = found;
                else if (sampleList && id == "sm24")
                    layout.extraBits = found;
                for (std::size_t t = 0; presetList && t < TableChunks.size(); ++t) {
                    if (id == TableChunks[t].id)
                        layout.tables[t] = found;
                }
                sub = found.offset + found.size + (found.size & 1);
            }
        }
        at = end + (size & 1);
    }
    if (!layout.info.found || !layout.samples.found)
        return std::nullopt;
    return layout;
}

// Reads the nine tables; nothing when one is missing, too long or not made
// of whole records.
std::optional<PresetTables> readTables(FileReader& file, const FileLayout& layout)
{
    PresetTables tables;
    for (std::size_t i = 0; i < TableChunks.size(); ++i) {
        const Chunk& chunk = layout.tables[i];
        if (!chunk.found || chunk.size > LargestPresetData)
            return std::nullopt;
        std::optional<std::string> data = file.read(chunk);
        if (!data)
            return std::nullopt;
        Table& table = tables.*TableChunks[i].table;
        table = Table(std::move(*data), TableChunks[i].record);
        if (!table.valid())
            return std::nullopt;
    }
    return tables;
}

// What the subset keeps of the file's tables.
struct Selection {
    std::vector<std::size_t> presets;
    std::vector<bool> instruments;
    std::vector<bool> samples;
};

// The presets wanted, then the instruments they use, then the samples
// those play; nothing when a zone or an index lies outside its table, or
// none of the presets is there.
std::optional<Selection> select(const PresetTables& t, const ZoneTables& presetZones, const ZoneTables& instrumentZones,
    std::span<const MidiPreset> presets)
{
    const std::set<MidiPreset> wanted(presets.begin(), presets.end());
    Selection kept;
    kept.instruments.assign(t.instruments.count(), false);
    bool inRange = true;
    for (std::size_t p = 0; p < t.presets.count(); ++p) {
        const auto record = t.presets.at(p);
        if (!wanted.contains(MidiPreset{loadU16LE(record, PresetBankAt), loadU16LE(record, PresetNumberAt)}))
            continue;
        const std::size_t first = loadU16LE(record, PresetBagAt);
        const std::size_t last = loadU16LE(t.presets.at(p + 1), PresetBagAt);
        if (!zonesValid(presetZones, first, last))
            return std::nullopt;
        kept.presets.push_back(p);
        eachPointer(presetZones, first, last, [&](std::size_t i) {
            inRange = inRange && i < kept.instruments.size();
            if (inRange)
                kept.instruments[i] = true;
        });
    }
    if (kept.presets.empty() || !inRange)
        return std::nullopt;

    kept.samples.assign(t.samples.count(), false);
    for (std::size_t i = 0; i < t.instruments.count(); ++i) {
        if (!kept.instruments[i])
            continue;
        const std::size_t first = loadU16LE(t.instruments.at(i), InstrumentBagAt);
        const std::size_t last = loadU16LE(t.instruments.at(i + 1), InstrumentBagAt);
        if (!zonesValid(instrumentZones, first, last))
            return std::nullopt;
        eachPointer(instrumentZones, first, last, [&](std::size_t s) {
            inRange = inRange && s < kept.samples.size();
            if (inRange)
                kept.samples[s] = true;
        });
    }
    if (!inRange)
        return std::nullopt;
    // Each half of a stereo pair keeps the other, so the links stay whole.
    for (bool added = true; added;) {
        added = false;
        for (std::size_t s = 0; s < kept.samples.size(); ++s) {
            const auto record = t.samples.at(s);
            const std::uint16_t type = loadU16LE(record, SampleTypeAt);
            const std::size_t link = loadU16LE(record, SampleLinkAt);
            if (kept.samples[s] && (type & (RightSample | LeftSample | LinkedSample)) && link < kept.samples.size() &&
                !kept.samples[link]) {
                kept.samples[link] = true;
                added = true;
            }
        }
    }
    return kept;
}

// The kept samples' points and their headers, moved to where they lie in
// the subset.
struct SamplesOut {
    std::vector<char> data;
    std::vector<char> extraBits;
    bool withExtraBits = false;
    TableOut headers{SampleRecord};
};

// Copies the kept samples' points, each with the guard points after it.
// The 24-bit files' low bytes come along when the file's are whole, as the
// synthesiser ignores them otherwise. Nothing when a sample is compressed,
// in ROM or outside the sample data, or the subset would grow too large.
std::optional<SamplesOut> copySamples(FileReader& file, const FileLayout& layout, const Table& sampleHeaders,
    const std::vector<bool>& keptSamples, const std::vector<int>& sampleNumbers)
{
    const std::uint64_t points = layout.samples.size / 2;
    SamplesOut out;
    out.withExtraBits = layout.extraBits.found && layout.extraBits.size >= points;
    for (std::size_t s = 0; s < keptSamples.size(); ++s) {
        if (!keptSamples[s])
            continue;
        const auto record = out.headers.add(sampleHeaders.at(s));
        const std::uint16_t type = loadU16LE(record, SampleTypeAt);
        const std::uint32_t start = loadU32LE(record, SampleStartAt);
        const std::uint32_t end = loadU32LE(record, SampleEndAt);
        if ((type & (CompressedSample | RomSample)) || start > end || end > points)
            return std::nullopt;
        const std::uint64_t newStart = out.data.size() / 2;
        const std::uint64_t copied = std::min<std::uint64_t>(points, std::uint64_t{end} + GuardPoints) - start;
        const std::uint64_t kept = std::uint64_t{end} - start + GuardPoints;
        if (newStart + kept > 0x7FFFFFFFu)
            return std::nullopt;
        out.data.resize(static_cast<std::size_t>((newStart + kept) * 2), '\0');
        if (!file.read(layout.samples.offset + std::uint64_t{start} * 2, static_cast<std::size_t>(copied * 2),
                out.data.data() + newStart * 2))
            return std::nullopt;
        if (out.withExtraBits) {
            out.extraBits.resize(static_cast<std::size_t>(newStart + kept), '\0');
            if (!file.read(
                    layout.extraBits.offset + start, static_cast<std::size_t>(copied), out.extraBits.data() + newStart))
                return std::nullopt;
        }
        // The loop keeps its place against the sample, even one that lies
        // outside it (the synthesiser mends such loops by that place).
        const auto moved = [&](std::uint32_t point) {
            return static_cast<std::int64_t>(point) - start + static_cast<std::int64_t>(newStart);
        };
        const std::int64_t loopStart = moved(loadU32LE(record, SampleLoopStartAt));
        const std::int64_t loopEnd = moved(loadU32LE(record, SampleLoopEndAt));
        if (loopStart < 0 || loopEnd < 0 || loopStart > 0xFFFFFFFF || loopEnd > 0xFFFFFFFF)
            return std::nullopt;
        byteorder::storeU32LE(record, SampleStartAt, static_cast<std::uint32_t>(moved(start)));
        byteorder::storeU32LE(record, SampleEndAt, static_cast<std::uint32_t>(moved(end)));
        byteorder::storeU32LE(record, SampleLoopStartAt, static_cast<std::uint32_t>(loopStart));
        byteorder::storeU32LE(record, SampleLoopEndAt, static_cast<std::uint32_t>(loopEnd));
        const std::size_t link = loadU16LE(record, SampleLinkAt);
        if ((type & (RightSample | LeftSample | LinkedSample)) && link < sampleNumbers.size())
            store16(record, SampleLinkAt, static_cast<std::uint16_t>(sampleNumbers[link]));
    }
    out.headers.add(sampleHeaders.terminal());
    return out;
}

// The kept headers of one level (presets or instruments), each pointing at
// its zones' new place, and those zones.
struct LevelOut {
    explicit LevelOut(std::size_t record)
        : headers(record)
    {
    }
    TableOut headers;
    ZonesOut zones;
};

// The indices of the marked entries, in their order.
std::vector<std::size_t> markedIndices(const std::vector<bool>& marked)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i])
            indices.push_back(i);
    }
    return indices;
}

// Copies the kept headers of one level with their zones, the zones'
// pointers renumbered, and ends the tables.
LevelOut copyLevel(const Table& headers, std::size_t record, std::size_t bagAt, const ZoneTables& zones,
    const std::vector<std::size_t>& kept, const std::vector<int>& renumber)
{
    LevelOut out(record);
    for (std::size_t h : kept) {
        store16(out.headers.add(headers.at(h)), bagAt, out.zones.bags.count());
        copyZones(zones, loadU16LE(headers.at(h), bagAt), loadU16LE(headers.at(h + 1), bagAt), renumber, out.zones);
    }
    store16(out.headers.add(headers.terminal()), bagAt, out.zones.bags.count());
    endZones(zones, out.zones);
    return out;
}

// Appends a list chunk of that type holding what fill appends.
template <typename Fill> void appendList(std::vector<char>& out, std::string_view type, Fill fill)
{
    const std::size_t listAt = out.size();
    appendId(out, "LIST");
    append32(out, 0);
    appendId(out, type);
    fill();
    byteorder::storeU32LE(out, listAt + 4, static_cast<std::uint32_t>(out.size() - listAt - 8));
}

// The subset: the information as it was, the samples, the presets;
// nothing when the information cannot be read.
std::optional<std::vector<char>> writeSubset(FileReader& file, const Chunk& info, const SamplesOut& samples,
    const LevelOut& presets, const LevelOut& instruments)
{
    std::vector<char> out(12);
    std::memcpy(out.data(), "RIFF", 4); // the size is written last
    std::memcpy(out.data() + 8, "sfbk", 4);
    const std::size_t infoAt = out.size();
    out.resize(infoAt + info.size);
    if (!file.read(info.offset, info.size, out.data() + infoAt))
        return std::nullopt;
    if (info.size & 1)
        out.push_back('\0');

    appendList(out, "sdta", [&] {
        appendId(out, "smpl");
        append32(out, static_cast<std::uint32_t>(samples.data.size()));
        out.insert(out.end(), samples.data.begin(), samples.data.end());
        if (samples.withExtraBits) {
            appendId(out, "sm24");
            append32(out, static_cast<std::uint32_t>(samples.extraBits.size()));
            out.insert(out.end(), samples.extraBits.begin(), samples.extraBits.end());
            if (samples.extraBits.size() & 1)
                out.push_back('\0');
        }
    });
    appendList(out, "pdta", [&] {
        presets.headers.appendChunk(out, "phdr");
        presets.zones.bags.appendChunk(out, "pbag");
        presets.zones.modulators.appendChunk(out, "pmod");
        presets.zones.generators.appendChunk(out, "pgen");
        instruments.headers.appendChunk(out, "inst");
        instruments.zones.bags.appendChunk(out, "ibag");
        instruments.zones.modulators.appendChunk(out, "imod");
        instruments.zones.generators.appendChunk(out, "igen");
        samples.headers.appendChunk(out, "shdr");
    });
    byteorder::storeU32LE(out, 4, static_cast<std::uint32_t>(out.size() - 8));
    return out;
}

} // namespace

std::optional<std::vector<char>> SoundfontSubset::extract(const std::string& path, std::span<const MidiPreset> presets)
{
    FileReader file(path);
    const std::optional<FileLayout> layout = findChunks(file);
    if (!layout)
        return std::nullopt;
    const std::optional<PresetTables> tables = readTables(file, *layout);
    if (!tables)
        return std::nullopt;
    const PresetTables& t = *tables;
    const ZoneTables presetZones{t.presetBags, t.presetModulators, t.presetGenerators, InstrumentGenerator};
    const ZoneTables instrumentZones{t.instrumentBags, t.instrumentModulators, t.instrumentGenerators, SampleGenerator};
    const std::optional<Selection> kept = select(t, presetZones, instrumentZones, presets);
    if (!kept)
        return std::nullopt;
    const std::optional<SamplesOut> samples =
        copySamples(file, *layout, t.samples, kept->samples, renumbering(kept->samples));
    if (!samples)
        return std::nullopt;

    // The preset data, renumbered from the top down.
    const LevelOut presetsOut =
        copyLevel(t.presets, PresetRecord, PresetBagAt, presetZones, kept->presets, renumbering(kept->instruments));
    const LevelOut instrumentsOut = copyLevel(t.instruments, InstrumentRecord, InstrumentBagAt, instrumentZones,
        markedIndices(kept->instruments), renumbering(kept->samples));

    return writeSubset(file, layout->info, *samples, presetsOut, instrumentsOut);
}

} // namespace velsker
