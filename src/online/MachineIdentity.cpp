/*
 * Gathers the facts a score report carries about the computer and the program's own file. The
 * identifier and the file size stay in the object between calls, while the speed figure and the
 * system text come from static functions that keep nothing. ensureMachineId has to run before
 * machineIdText, which otherwise formats sixteen zero bytes, and checksumProgramFile before
 * programFileSize, because the checksum pass sets the size. A system description goes from the
 * release text through the number readers, and from the machine name through processorTypeFor,
 * into formatSystem.
 */
#include "online/MachineIdentity.h"

#include "online/Crc32.h"
#include "platform/CalendarClock.h"
#include "platform/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <vector>

namespace velsker {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

// A random identifier of RFC 4122's version 4 and variant.
bool createMachineId(SystemInfo& system, MachineIdentity::MachineId& id)
{
    // Filled apart from id, so a failing random source leaves the caller's identifier as it was.
    MachineIdentity::MachineId created{};
    if (!system.randomBytes(created)) {
        return false;
    }
    // The version is the top of the third part, whose high byte comes
    // second; the variant is the top of the eight bytes' first.
    created[7] = static_cast<std::uint8_t>((created[7] & 0x0F) | 0x40);
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF and 0x00 becomes 0x80.
    created[8] = static_cast<std::uint8_t>((created[8] & 0x3F) | 0x80);
    id = created;
    return true;
}

void appendHex(std::string& text, std::uint8_t byte)
{
    text += HexDigits[byte >> 4];
    text += HexDigits[byte & 15];
}

// The number at the start of text, taken off it; 0 when there is none or
// it is too large.
std::uint32_t takeNumber(std::string_view& text)
{
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // On overflow end still lies behind the last digit, so the whole number is taken off and the
    // next reader starts at the character after it.
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return error == std::errc{} ? value : 0;
}

// The next number after a '.', taken off text; 0 when there is none.
std::uint32_t takeDottedNumber(std::string_view& text)
{
    // Text without the dot stays untouched: after the 6 of "6-rc1" both minor and build read 0.
    if (text.empty() || text.front() != '.') {
        return 0;
    }
    text.remove_prefix(1);
    return takeNumber(text);
}

} // namespace

MachineIdentity::MachineIdentity(SystemInfo& system)
    : system_(system)
{
}

void MachineIdentity::ensureMachineId(SettingsStore& store)
{
    const settings::Setting& setting = settings::ComputerId;
    if (!store.openKey(setting.keyPath)) {
        return;
    }
    const auto stored = store.read(setting.keyPath, setting.name);
    // The exact length keeps the copy inside id_. A stored identifier replaces one already held.
    if (stored && stored->bytes.size() == id_.size()) {
        std::copy(stored->bytes.begin(), stored->bytes.end(), id_.begin());
        return;
    }
    // Once there is an identifier it stays for the run, even when it could
    // not be stored.
    const bool held = std::any_of(id_.begin(), id_.end(), [](std::uint8_t b) { return b != 0; });
    // Without random bytes nothing is written and id_ stays zero, so a later call tries again.
    if (!held && !createMachineId(system_, id_)) {
        return;
    }
    const SettingValue value{SettingType::Binary, std::vector<std::uint8_t>(id_.begin(), id_.end())};
    store.write(setting.keyPath, setting.name, value);
}

std::string MachineIdentity::machineIdText() const
{
    std::string text;
    // The test looks at i before the decrement, so the body sees 3, 2, 1, 0. Bytes 78 56 34 12
    // come out as "12345678".
    for (std::size_t i = 4; i-- > 0;) {
        appendHex(text, id_[i]);
    }
    text += '-';
    appendHex(text, id_[5]);
    appendHex(text, id_[4]);
    text += '-';
    appendHex(text, id_[7]);
    appendHex(text, id_[6]);
    text += '-';
    // From here on the bytes are in text order already, so nothing is swapped.
    appendHex(text, id_[8]);
    appendHex(text, id_[9]);
    text += '-';
    for (std::size_t i = 10; i < 16; ++i) {
        appendHex(text, id_[i]);
    }
    return text;
}

std::uint32_t MachineIdentity::processorTypeFor(std::string_view machine)
{
    if (machine == "i386") {
        return Intel386;
    }
    if (machine == "i486") {
        return Intel486;
    }
    if (machine == "i586" || machine == "i686" || machine == "x86_64") {
        return Pentium;
    }
    if (machine.starts_with("mips")) {
        return MipsR4000;
    }
    if (machine.starts_with("alpha")) {
        return Alpha21064;
    }
    return UnknownProcessor;
}

std::string MachineIdentity::formatSystem(
    std::uint32_t processorType, std::uint32_t major, std::uint32_t minor, std::uint32_t build)
{
    std::string_view name = "UNKNOWN";
    switch (processorType) {
    case Intel386: name = "INTEL 386"; break;
    case Intel486: name = "INTEL 486"; break;
    case Pentium: name = "INTEL PENTIUM"; break;
    case MipsR4000: name = "MIPS R4000"; break;
    case Alpha21064: name = "ALPHA 21064"; break;
    default: break;
    }
    return "CPU " + std::string(name) + " Ver " + std::to_string(major) + "." + std::to_string(minor) + " Build " +
        std::to_string(build);
}

std::string MachineIdentity::describeSystem(std::string_view machine, std::string_view release)
{
    // Each call takes its number off release, so the order matters: "5.15.90-1" gives 5, then 15,
    // then 90, and the rest is ignored.
    const std::uint32_t major = takeNumber(release);
    const std::uint32_t minor = takeDottedNumber(release);
    const std::uint32_t build = takeDottedNumber(release);
    return formatSystem(processorTypeFor(machine), major, minor, build);
}

std::string MachineIdentity::describeSystem(SystemInfo& system)
{
    const auto names = system.names();
    if (!names) {
        return formatSystem(UnknownProcessor, 0, 0, 0);
    }
    return describeSystem(names->machine, names->release);
}

std::int32_t MachineIdentity::measureCpuSpeed(CalendarClock& clock)
{
    // With t0 at 10 the wait ends when the clock reads 12, so counting begins close to the start
    // of a second and runs until the clock reads 14.
    const std::int64_t t0 = clock.seconds();
    while (clock.seconds() <= t0 + 1) {}
    const std::int64_t t1 = clock.seconds();
    if (clock.seconds() > t1 + 1) {
        return 0;
    }
    std::int32_t count = 0;
    // Counts before it tests, so a run that gets here returns at least 1 and 0 is left to mean a
    // jumping clock.
    do {
        // A clock faster than this counts the same.
        if (count < std::numeric_limits<std::int32_t>::max()) {
            ++count;
        }
    } while (clock.seconds() <= t1 + 1);
    return count;
}

std::uint32_t MachineIdentity::checksumProgramFile(const std::filesystem::path& path)
{
    // Cleared first, so a failed read cannot leave the size of an earlier file behind.
    programFileSize_ = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return 0;
    }
    std::uint32_t crc = 0;
    std::uint32_t size = 0;
    std::vector<char> buffer(1 << 16);
    while (true) {
        file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto got = file.gcount();
        // The last, shorter piece is still counted in; the read after it gets nothing and ends the
        // loop.
        if (got <= 0) {
            break;
        }
        crc = Crc32::update(crc, std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        // The count is 32-bit, as the server reads it.
        size += static_cast<std::uint32_t>(got);
    }
    // Reaching the end sets the eof and fail bits too, so only the bad bit tells a real read error
    // from a finished file.
    if (file.bad()) {
        return 0;
    }
    programFileSize_ = size;
    return crc;
}

} // namespace velsker
