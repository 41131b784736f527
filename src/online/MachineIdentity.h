#pragma once
// What a score report tells about the computer: its identifier, created
// once per machine and kept in the settings store; a short description of
// the processor and the system's version; a crude speed figure; and the
// size and checksum of the program's own file, by which the score server
// tells a genuine copy of the program.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velsker {

class CalendarClock;
class SettingsStore;
class SystemInfo;

class MachineIdentity {
public:
    // The identifier's memory image: a 32-bit and two 16-bit parts, each
    // least significant byte first, then eight bytes.
    using MachineId = std::array<std::uint8_t, 16>;

    // The system must outlive the identity; a new identifier takes its
    // random bytes from it.
    explicit MachineIdentity(SystemInfo& system);

    // Processor types, as the system description names them.
    static constexpr std::uint32_t Intel386 = 386;
    static constexpr std::uint32_t Intel486 = 486;
    static constexpr std::uint32_t Pentium = 586;
    static constexpr std::uint32_t MipsR4000 = 4000;
    static constexpr std::uint32_t Alpha21064 = 21064;
    static constexpr std::uint32_t UnknownProcessor = 0;

    // Reads the stored identifier; when there is none of exactly 16 bytes,
    // stores the one already held or, at first, a new random one. A key
    // that cannot be opened leaves everything as it is, so the next call
    // tries again.
    void ensureMachineId(SettingsStore& store);
    const MachineId& machineId() const { return id_; }
    // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", uppercase, without braces.
    std::string machineIdText() const;

    // The processor type for a machine name as uname(2) gives it.
    static std::uint32_t processorTypeFor(std::string_view machine);
    // "CPU ... Ver major.minor Build build".
    static std::string formatSystem(
        std::uint32_t processorType, std::uint32_t major, std::uint32_t minor, std::uint32_t build);
    // The text for a machine name and a kernel release such as
    // "6.1.0-18-amd64" (version 6.1, build 0).
    static std::string describeSystem(std::string_view machine, std::string_view release);
    // The text for the computer the system runs on.
    static std::string describeSystem(SystemInfo& system);

    // Waits for a change of second, then counts the clock reads until two
    // more seconds have begun: three to four seconds of busy waiting on a
    // real clock. 0 when the clock jumps at the start.
    static std::int32_t measureCpuSpeed(CalendarClock& clock);

    // CRC-32 of the file's bytes, counting them into programFileSize(); 0
    // and 0 when the file cannot be read.
    std::uint32_t checksumProgramFile(const std::filesystem::path& path);
    std::uint32_t programFileSize() const { return programFileSize_; }
    SystemInfo& system() const { return system_; }

private:
    SystemInfo& system_;
    MachineId id_{};
    std::uint32_t programFileSize_ = 0;
};

} // namespace velsker
