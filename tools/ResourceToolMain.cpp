// velsker-res: inspects, decodes and encodes the program's pictures, and
// builds the table of built-in resources. Run with --help for the commands.

#include "ResourceLayout.h"
#include "ResourceManifest.h"
#include "graphics/Bitmap.h"
#include "graphics/DataStream.h"
#include "graphics/HgfFormat.h"
#include "graphics/Image.h"
#include "graphics/Palette.h"
#include "platform/ByteOrder.h"
#include "platform/ResourceTable.h"
#include "platform/TerminalText.h"
#include "ports/png/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace velsker;
using namespace velsker::tools;

namespace {

// These match the exit statuses promised at the end of the usage text.
constexpr int ExitOk = 0;
constexpr int ExitBadData = 1;
constexpr int ExitUsage = 2;
// The largest sheet decode writes: 8192 x 8192 pixels.
constexpr std::uint64_t MaxSheetPixels = std::uint64_t{1} << 26;

const char* const Usage = "usage: velsker-res COMMAND [ARGUMENTS]\n"
                          "\n"
                          "Inspects, decodes and encodes the hgf/rle pictures of Velsker Vidurezar.\n"
                          "A SOURCE is a file, or the number of a built-in resource (when no file\n"
                          "of that name exists).\n"
                          "\n"
                          "commands:\n"
                          "  list                          every built-in resource: type, form, frame\n"
                          "                                count, byte count and sizes\n"
                          "  info SOURCE [--frame-set|--single]\n"
                          "                                the form, frame count, each frame's size,\n"
                          "                                escape byte and place in the data, and\n"
                          "                                whether every frame ends exactly where the\n"
                          "                                next begins; exit 1 when the data is faulty\n"
                          "  decode SOURCE OUT.png [--frame-set|--single]\n"
                          "                                a palette PNG with the game's colours; the\n"
                          "                                frames of a frame set side by side\n"
                          "  encode IN.png... OUT [--frame-set]\n"
                          "                                one PNG to a single image, several (or one\n"
                          "                                with --frame-set) to a frame set, in order\n"
                          "  embed MANIFEST OUT.cpp        builds every resource of the manifest and\n"
                          "                                writes the table of built-in resources\n"
                          "                                (used by the build)\n"
                          "\n"
                          "The form of a file or resource is taken from its first bytes (data that\n"
                          "begins with the hgf/rle tag is a single image, anything else a frame set)\n"
                          "unless --frame-set or --single says otherwise.\n"
                          "\n"
                          "exit status: 0 success, 1 unreadable or faulty data, 2 wrong usage\n";

// A message on the error stream. It quotes file names and the bytes of
// sources, so control bytes in it reach the terminal escaped.
int refuse(const std::string& message)
{
    // The result is the exit status itself, so a command can report a failure and leave with one
    // return statement.
    std::fprintf(stderr, "velsker-res: %s\n", TerminalText::escape(message).c_str());
    return ExitBadData;
}

// What a command works on, whether it came from disk or from the built-in table. The type decides
// how the bytes are read; for a file it is only ever Bitmap or RcData, while Wave comes from the
// table alone.
struct Source {
    // The file's name as given, or "resource ID".
    std::string label;
    ResourceType type = ResourceType::RcData;
    std::vector<std::uint8_t> bytes;
};

bool fileExists(const std::string& path)
{
    // With the error_code overload a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool isNumber(const std::string& text)
{
    // Five digits at most keep std::stoul from overflowing, so it cannot throw. Values up to 99999
    // still pass and need their own 16-bit check.
    return !text.empty() && text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool loadSource(const std::string& name, Source& source, std::string& error)
{
    // A file whose name is a number wins over the built-in resource of that number. The source is
    // assigned only on success; on failure only the error is set.
    if (isNumber(name) && !fileExists(name)) {
        const unsigned long id = std::stoul(name);
        // IDs are unique only within a type, so one number can name several resources. The order
        // here decides which is taken: rcdata first, then bitmap, then wave.
        for (ResourceType type : {ResourceType::RcData, ResourceType::Bitmap, ResourceType::Wave}) {
            // Without this check the cast below would wrap, and 65537 would find resource 1.
            if (id > 0xFFFF)
                break;
            if (const EmbeddedResource* r = findEmbeddedResource(type, static_cast<std::uint16_t>(id))) {
                source = {"resource " + name, type, {r->data, r->data + r->size}};
                return true;
            }
        }
        error = "no built-in resource " + name;
        return false;
    }
    DataStream file;
    if (!file.openFile(name)) {
        error = "cannot read " + name + (fileExists(name) ? " (empty or unreadable)" : " (no such file)");
        return false;
    }
    const auto bytes = file.allBytes();
    // The two letters that open a BMP file are the only thing that marks a file as a bitmap; all
    // other files are treated as rcdata.
    const bool isBitmap = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    source = {name, isBitmap ? ResourceType::Bitmap : ResourceType::RcData, {bytes.begin(), bytes.end()}};
    return true;
}

std::vector<std::array<std::uint8_t, 3>> gamePalette()
{
    // Frames store only palette indices, so a decoded sheet takes its colours from built-in bitmap
    // 139, converted here to the triplets a PNG palette holds.
    Palette palette;
    palette.loadFromBitmap(139);
    std::vector<std::array<std::uint8_t, 3>> colours;
    for (const PaletteEntry& e : palette.entries())
        colours.push_back({e.red, e.green, e.blue});
    return colours;
}

std::string sizesOf(const ResourceReport& report)
{
    std::ostringstream out;
    // Neighbouring frames of equal size are folded into one item: 32x40, 32x40, 16x16 gives "32x40
    // (2) 16x16". Equal sizes that are not adjacent stay separate. The index moves by the length
    // of the run, which is at least 1, so the loop always ends.
    for (std::size_t i = 0; i < report.frames.size();) {
        std::size_t same = 1;
        const auto& f = report.frames[i];
        while (i + same < report.frames.size() && report.frames[i + same].width == f.width &&
            report.frames[i + same].height == f.height)
            ++same;
        out << (i ? " " : "") << f.width << "x" << f.height;
        if (same > 1)
            out << " (" << same << ")";
        i += same;
    }
    return out.str();
}

const char* formName(Form form)
{
    return form == Form::Single ? "single image" : "frame set";
}

const char* typeName(ResourceType type)
{
    return type == ResourceType::Bitmap ? "bitmap" : type == ResourceType::Wave ? "wave" : "rcdata";
}

std::string bitmapSummary(const std::vector<std::uint8_t>& bytes)
{
    // The same parse decides the exit status in commandInfo, so the text and the status agree.
    const std::optional<Bitmap> bitmap = parseBitmap(bytes);
    if (!bitmap)
        return "not a readable bitmap";
    return std::to_string(bitmap->width) + "x" + std::to_string(bitmap->height) + ", " +
        std::to_string(bitmap->bitsPerPixel) + " bits per pixel, " + std::to_string(bitmap->colours.size()) +
        " colour-table entries";
}

bool isMidi(const std::vector<std::uint8_t>& bytes)
{
    // Fourteen bytes cover the 8-byte chunk header and the three 16-bit fields that midiSummary
    // reads, the last at bytes 12 and 13. That function checks no length itself, so this test has
    // to pass first.
    return bytes.size() >= 14 && std::memcmp(bytes.data(), "MThd", 4) == 0;
}

bool isStringTable(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 5 && std::memcmp(bytes.data(), "|key|", 5) == 0;
}

// The number of records of a string table (its key markers up to the NUL).
std::string stringTableSummary(const std::vector<std::uint8_t>& bytes)
{
    // When there is no NUL, std::find returns the end and the text is as long as the data. The
    // last line of this function relies on that to report the missing terminator.
    const std::string text(bytes.begin(), std::find(bytes.begin(), bytes.end(), std::uint8_t{0}));
    std::size_t records = 0;
    // The search resumes 5 characters on, just past the marker it found, so each marker counts
    // once.
    for (auto at = text.find("|key|"); at != std::string::npos; at = text.find("|key|", at + 5))
        ++records;
    return "string table, " + std::to_string(records) + " records, Windows-1252" +
        (text.size() == bytes.size() ? ", no terminating NUL" : "");
}

std::string midiSummary(const std::vector<std::uint8_t>& bytes)
{
    // Reads at fixed offsets, valid only for data that isMidi has accepted.
    const auto be16 = [&](std::size_t at) -> unsigned { return byteorder::loadU16BE(bytes, at); };
    return "Standard MIDI File, format " + std::to_string(be16(8)) + ", " + std::to_string(be16(10)) + " track(s), " +
        std::to_string(be16(12)) + " ticks a quarter note";
}

std::string waveSummary(const std::vector<std::uint8_t>& bytes)
{
    // The 36 bytes required here cover the fixed reads below, up to the bit depth at bytes 34 and
    // 35.
    if (bytes.size() < 36 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0)
        return "not a RIFF WAVE file";
    const auto le16 = [&](std::size_t at) -> unsigned { return byteorder::loadU16LE(bytes, at); };
    const auto le32 = [&](std::size_t at) { return byteorder::loadU32LE(bytes, at); };
    std::string text = "RIFF WAVE, format " + std::to_string(le16(20)) + ", " + std::to_string(le16(22)) +
        " channel(s), " + std::to_string(le32(24)) + " samples a second, " + std::to_string(le16(34)) + " bits";
    // The format chunk's body starts at byte 20 and its size stands at byte 16, so a 16-byte body
    // puts the next chunk at 36. From there each step skips an 8-byte chunk header and the size it
    // states, until the data chunk turns up or no whole header is left.
    for (std::size_t at = 20 + le32(16); at + 8 <= bytes.size(); at += 8 + le32(at + 4)) {
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // One sample spans all channels: 2 channels of 16 bits make 4 bytes, so 8000 bytes of
            // data are 2000 samples. The minimum of 1 avoids dividing by zero when the product is
            // under 8 bits, as with one 4-bit channel.
            const unsigned bytesPerSample = std::max(1u, le16(22) * le16(34) / 8);
            text += ", " + std::to_string(le32(at + 4) / bytesPerSample) + " samples";
            break;
        }
        // A chunk that claims more bytes than the whole file ends the walk, leaving the summary
        // without a sample count.
        if (le32(at + 4) > bytes.size())
            break;
    }
    return text;
}

std::optional<Form> formFromFlags(const std::vector<std::string>& flags, const Source& source)
{
    // The first form flag wins and unknown arguments are skipped. Every path returns a value,
    // which is why the callers dereference the result without testing it.
    for (const std::string& flag : flags) {
        if (flag == "--frame-set")
            return Form::FrameSet;
        if (flag == "--single")
            return Form::Single;
    }
    return guessForm(source.bytes);
}

int commandList()
{
    // The rows below repeat these column widths, so a change to one format has to be made in all
    // of them. Faults appear in the rows but leave the exit status at 0; commandInfo is the
    // command that turns them into a failure.
    std::printf("%-5s %-7s %-12s %6s %7s  %s\n", "ID", "TYPE", "FORM", "FRAMES", "BYTES", "SIZES");
    for (const EmbeddedResource& r : embeddedResources()) {
        const std::vector<std::uint8_t> bytes(r.data, r.data + r.size);
        // String tables and tunes are also stored as rcdata and have to be recognised first, since
        // guessForm would call them frame sets.
        if (r.type == ResourceType::RcData && isStringTable(bytes)) {
            std::printf("%-5u %-7s %-12s %6s %7u  %s\n", r.id, typeName(r.type), "strings", "-", r.size,
                stringTableSummary(bytes).c_str());
        } else if (r.type == ResourceType::RcData && isMidi(bytes)) {
            std::printf("%-5u %-7s %-12s %6s %7u  %s\n", r.id, typeName(r.type), "tune", "-", r.size,
                midiSummary(bytes).c_str());
        } else if (r.type == ResourceType::RcData) {
            const Form form = guessForm(bytes);
            const ResourceReport report = inspect(bytes, form);
            // A fault with no frames at all means the data is under two bytes long, or begins with
            // a frame count of 0 and has more bytes after it. Neither is listed as a picture. A
            // missing tag does not lead here, because inspect stores that frame too.
            if (!report.problem.empty() && report.frames.empty()) {
                std::printf("%-5u %-7s %-12s %6s %7u  %s\n", r.id, typeName(r.type), "data", "-", r.size, "");
                continue;
            }
            // The temporary strings behind the c_str calls live until the whole printf statement
            // ends, so they must stay inside it.
            std::printf("%-5u %-7s %-12s %6zu %7u  %s%s\n", r.id, typeName(r.type), formName(form),
                report.frames.size(), r.size, sizesOf(report).c_str(),
                report.problem.empty() ? "" : ("  FAULT: " + report.problem).c_str());
        } else if (r.type == ResourceType::Bitmap) {
            std::printf("%-5u %-7s %-12s %6s %7u  %s\n", r.id, typeName(r.type), "bitmap", "-", r.size,
                bitmapSummary(bytes).c_str());
        } else {
            std::printf("%-5u %-7s %-12s %6s %7u  %s\n", r.id, typeName(r.type), "sound", "-", r.size,
                waveSummary(bytes).c_str());
        }
    }
    return ExitOk;
}

int commandInfo(const std::vector<std::string>& args)
{
    // The comma expression prints the usage text and then yields the status to return.
    if (args.empty())
        return std::fputs(Usage, stderr), ExitUsage;
    Source source;
    std::string error;
    if (!loadSource(args[0], source, error))
        return refuse(error);
    const std::string label = TerminalText::escape(source.label);
    // The kinds that are not hgf/rle are dealt with first and return early; form flags have no
    // effect on them.
    if (source.type == ResourceType::Bitmap) {
        std::printf("%s: bitmap, %s\n", label.c_str(), bitmapSummary(source.bytes).c_str());
        return parseBitmap(source.bytes) ? ExitOk : ExitBadData;
    }
    if (source.type == ResourceType::Wave) {
        std::printf("%s: sound, %s\n", label.c_str(), waveSummary(source.bytes).c_str());
        return ExitOk;
    }
    if (isMidi(source.bytes)) {
        std::printf("%s: tune, %s\n", label.c_str(), midiSummary(source.bytes).c_str());
        return ExitOk;
    }
    if (isStringTable(source.bytes)) {
        std::printf("%s: %s\n", label.c_str(), stringTableSummary(source.bytes).c_str());
        return ExitOk;
    }
    // The arguments after the source are the flags, and without one the first bytes decide.
    // Forcing the wrong form is reported as a fault in the data.
    const Form form = *formFromFlags({args.begin() + 1, args.end()}, source);
    const ResourceReport report = inspect(source.bytes, form);
    std::printf("%s: %s, %u bytes, %zu frame%s%s\n", label.c_str(), formName(form), report.size, report.frames.size(),
        report.frames.size() == 1 ? "" : "s",
        form == Form::FrameSet ? (" (count " + std::to_string(report.declaredFrames) + ")").c_str() : "");
    for (std::size_t i = 0; i < report.frames.size(); ++i) {
        const FrameReport& f = report.frames[i];
        // Only the last frame listed can lack its tag, because inspect stops there. Its other
        // fields were never filled in, so only the place is printed.
        if (!f.tagFound) {
            std::printf("  frame %zu: no hgf/rle tag at byte %u\n", i, f.offset);
            continue;
        }
        // The second byte number is exclusive: a frame at 2 with length 48 prints "bytes 2 to 50
        // (48)", and the next frame starts at 50.
        std::printf("  frame %zu: %ux%u, escape 0x%02X, bytes %u to %u (%u)%s%s\n", i, f.width, f.height, f.escape,
            f.offset, f.offset + f.length, f.length,
            f.tooLarge       ? ", too large"
                : f.complete ? ""
                             : ", incomplete",
            f.runCut ? ", run cut" : "");
    }
    // An empty problem also means that no bytes are left over after the last frame, since inspect
    // reports those as a problem.
    if (report.problem.empty()) {
        std::printf("every frame ends exactly where the next begins\n");
        return ExitOk;
    }
    std::printf("fault: %s\n", report.problem.c_str());
    return ExitBadData;
}

int commandDecode(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return std::fputs(Usage, stderr), ExitUsage;
    Source source;
    std::string error;
    if (!loadSource(args[0], source, error))
        return refuse(error);

    // These kinds would otherwise fall through to the frame reader and be refused with a
    // misleading message about tags.
    if (source.type == ResourceType::Wave || isMidi(source.bytes) || isStringTable(source.bytes))
        return refuse(source.label + " is not a picture");
    IndexedPng png;
    if (source.type == ResourceType::Bitmap) {
        const std::optional<Bitmap> bitmap = parseBitmap(source.bytes);
        // A bitmap can parse and still have no pixels here, so both cases are refused with the
        // same message.
        if (!bitmap || bitmap->pixels.empty())
            return refuse(source.label + ": not an 8-bit bitmap");
        png = {bitmap->width, bitmap->height, bitmap->pixels, bitmap->colours};
        // A bitmap's colour table may be shorter than 256 entries. Filling it up with black gives
        // every possible pixel value a palette entry.
        png.palette.resize(256);
    } else {
        const Form form = *formFromFlags({args.begin() + 2, args.end()}, source);
        const ResourceReport report = inspect(source.bytes, form);
        // Only a missing first frame is refused. Later faults still give a sheet of the frames
        // that were read, with a warning below.
        if (report.frames.empty() || !report.frames[0].tagFound)
            return refuse(source.label + ": " + report.problem);
        // The frames side by side on a transparent sheet.
        std::uint64_t width = 0, height = 0;
        // The sheet is as wide as all frames together and as tall as the tallest. The sums are
        // 64-bit because 65535 frames of 65535 pixels each would not fit a signed 32-bit width.
        for (const FrameReport& f : report.frames) {
            width += f.width;
            height = std::max<std::uint64_t>(height, f.height);
        }
        if (width == 0 || height == 0)
            return refuse(source.label + ": no pixels to write");
        // Both sides are known to be nonzero by now, so a product of at most 2^26 also keeps each
        // side within 2^26. That makes the two casts to 32 bits below exact.
        if (width * height > MaxSheetPixels)
            return refuse(source.label + ": too large to write as one picture");
        png.width = static_cast<std::int32_t>(width);
        png.height = static_cast<std::int32_t>(height);
        // The area below frames shorter than the tallest keeps this transparent index.
        png.pixels.assign(static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height), TransparentIndex);
        std::int32_t left = 0;
        for (const FrameReport& f : report.frames) {
            // A frame that was never decoded has no pixels and is skipped, leaving its strip
            // transparent. Each row goes to its place on the wider sheet: with frames 32 and 16
            // wide, row 3 of the second starts at 3 * 48 + 32 = 176.
            for (std::int32_t r = 0; r < f.height && !f.pixels.empty(); ++r)
                std::copy_n(f.pixels.begin() + static_cast<std::ptrdiff_t>(r) * f.width, f.width,
                    png.pixels.begin() + static_cast<std::ptrdiff_t>(r) * png.width + left);
            // Moves on even past a skipped frame, in step with the width summed above.
            left += f.width;
        }
        png.palette = gamePalette();
        // Goes to the error stream and leaves the exit status at 0, since the picture is still
        // written.
        if (!report.problem.empty())
            std::fprintf(stderr, "velsker-res: warning: %s: %s\n", TerminalText::escape(source.label).c_str(),
                report.problem.c_str());
    }
    if (!writeIndexedPng(args[1], png, error))
        return refuse(error);
    return ExitOk;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush comes before the state is tested, so an error in writing out buffered bytes is
    // noticed here. A file that could not be opened also ends up false, because the stream is
    // already in a failed state.
    return static_cast<bool>(out.flush());
}

int commandEncode(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    bool frameSet = false;
    // The flag may stand anywhere among the names; the last name that remains is the output.
    for (const std::string& a : args) {
        if (a == "--frame-set")
            frameSet = true;
        else
            files.push_back(a);
    }
    if (files.size() < 2)
        return std::fputs(Usage, stderr), ExitUsage;
    const std::string out = files.back();
    files.pop_back();
    // Encoding borrows the manifest's builder. It reads only the form and the sources, so the ID,
    // type and line keep their defaults, and the paths are used as typed.
    ManifestEntry entry;
    // The condition groups as (several files or the flag), so only one PNG without the flag
    // becomes a single image.
    entry.form = files.size() > 1 || frameSet ? "frameset" : "single";
    entry.sources = files;
    std::string error;
    const auto bytes = buildEntry(entry, error);
    if (!bytes)
        return refuse(error);
    // Reached only after every PNG has been read and encoded, so a refused input leaves an
    // existing output file as it was.
    if (!writeFile(out, {bytes->begin(), bytes->end()}))
        return refuse("cannot write " + out);
    return ExitOk;
}

int commandEmbed(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return std::fputs(Usage, stderr), ExitUsage;
    std::string error;
    const auto entries = readManifest(args[0], error);
    if (!entries)
        return refuse(error);
    std::vector<std::vector<std::uint8_t>> blobs;
    // Each blob is pushed in the order of the entries, because embeddedTableSource pairs the two
    // lists by index. The first entry that fails ends the command before the output file is
    // touched.
    for (const ManifestEntry& entry : *entries) {
        auto bytes = buildEntry(entry, error);
        if (!bytes)
            return refuse("resource " + std::to_string(entry.id) + ": " + error);
        blobs.push_back(std::move(*bytes));
    }
    const std::string source = embeddedTableSource(*entries, blobs);
    // Unchanged output is not rewritten, so nothing that depends on it is
    // rebuilt for nothing.
    std::ifstream old(args[1], std::ios::binary);
    // A missing file reads as an empty string, which never equals the generated text, so the first
    // run writes it. The extra parentheses around the first argument keep this from being parsed
    // as a function declaration.
    const std::string previous((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    if (previous == source)
        return ExitOk;
    if (!writeFile(args[1], source))
        return refuse("cannot write " + args[1]);
    return ExitOk;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> all(argv + 1, argv + argc);
    if (all.empty())
        return std::fputs(Usage, stderr), ExitUsage;
    const std::string& command = all[0];
    const std::vector<std::string> args(all.begin() + 1, all.end());
    // Help that was asked for goes to standard output with status 0, while a missing or unknown
    // command prints the same text on the error stream with status 2.
    if (command == "--help" || command == "-h" || command == "help")
        return std::fputs(Usage, stdout), ExitOk;
    if (command == "list")
        return commandList();
    if (command == "info")
        return commandInfo(args);
    if (command == "decode")
        return commandDecode(args);
    if (command == "encode")
        return commandEncode(args);
    if (command == "embed")
        return commandEmbed(args);
    std::fprintf(stderr, "velsker-res: unknown command %s\n\n%s", TerminalText::escape(command).c_str(), Usage);
    return ExitUsage;
}
