#pragma once
// Registers a member's score with the score server: one POST of the
// report's form, and the reply's first two numbers filed into the record
// (resultCode, newVersionId). A reply counts only when the request came
// back with status 200 and its text starts with a number that fits in 32
// bits; anything else files NoUsableReply or the client's error, never a
// success.

#include "online/InternetBinding.h"
#include "online/MachineIdentity.h"
#include "online/ScoreProtocol.h"
#include "online/ScoreServer.h"
#include "online/ScoreSubmitter.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velsker {

class CalendarClock;
class HttpClient;
class SettingsStore;
struct ScoreReport;

class ScoreReporter : public ScoreSubmitter {
public:
    // resultCode when no reply could be read from what came back.
    static constexpr std::int32_t NoUsableReply = -3;

    // What registerScore() returns.
    static constexpr std::int32_t Sent = 0;
    static constexpr std::int32_t NotBound = -1;
    static constexpr std::int32_t NotRegistered = -2;

    struct Options {
        ScoreServer server;
        FieldKey fieldKey = ScoreProtocol::DefaultFieldKey;
        // The program file to checksum; none: the running program's.
        std::optional<std::filesystem::path> programFile;
        // The system description to send; none: this computer's.
        std::optional<std::string> systemText;
    };

    ScoreReporter(
        HttpClient& http, SettingsStore& settings, MachineIdentity& machine, CalendarClock& calendar, Options options);

    // Sent when the reply's first number was 0, NotBound when the client
    // cannot work, NotRegistered otherwise.
    std::int32_t registerScore(ScoreReport& report);
    // registerScore(), for the register form.
    void submit(ScoreReport& report) override { registerScore(report); }
    // Sends the report and files the reply; true when resultCode is 0.
    bool postReport(ScoreReport& report);

    std::int32_t reportGameId() const { return reportGameId_; }

private:
    HttpClient& http_;
    SettingsStore& settings_;
    MachineIdentity& machine_;
    CalendarClock& calendar_;
    Options options_;
    InternetBinding binding_;
    std::int32_t reportGameId_ = 0;
};

} // namespace velsker
