/*
 * Turns one score record into a single HTTP POST and writes the outcome back into the same record.
 * registerScore sees to the machine identifier and the binding, and postReport does the exchange
 * between them. The reply is judged in three steps, transport, status and text, and the first that
 * fails decides what is filed. A call blocks for seconds even with a fast server, since the speed
 * measurement busy-waits before the request.
 */
#include "online/ScoreReporter.h"

#include "online/ScoreReport.h"
#include "platform/HttpClient.h"
#include "platform/SystemInfo.h"

#include <utility>

namespace velsker {

namespace {

// A client's error number that the registration dialog would read as a
// reply (0 to 3) or as the missing client (-1) is filed as NoUsableReply.
std::int32_t fileableErrorCode(std::int32_t code)
{
    // A client error 2 would read as an unknown login, so it becomes -3, while 7 stays 7.
    const bool misleading = (code >= ScoreProtocol::Registered && code <= ScoreProtocol::WrongPassword) ||
        code == InternetBinding::Unavailable;
    return misleading ? ScoreReporter::NoUsableReply : code;
}

} // namespace

// The four services are held by reference and must outlive the reporter.
ScoreReporter::ScoreReporter(
    HttpClient& http, SettingsStore& settings, MachineIdentity& machine, CalendarClock& calendar, Options options)
    : http_(http)
    , settings_(settings)
    , machine_(machine)
    , calendar_(calendar)
    , options_(std::move(options))
    , binding_(http)
{
}

std::int32_t ScoreReporter::registerScore(ScoreReport& report)
{
    machine_.ensureMachineId(settings_);
    // postReport builds the form from this copy, not from the record, so called on its own it
    // sends the number of the last registerScore, or 0 before the first.
    reportGameId_ = report.gameId;
    if (!binding_.bind(report)) {
        return NotBound;
    }
    const std::int32_t result = postReport(report) ? Sent : NotRegistered;
    binding_.unbind();
    return result;
}

bool ScoreReporter::postReport(ScoreReport& report)
{
    ScoreProtocol::MachineFacts facts;
    facts.cpuSpeed = MachineIdentity::measureCpuSpeed(calendar_);
    facts.system = options_.systemText ? *options_.systemText : MachineIdentity::describeSystem(machine_.system());
    // The checksum pass is what counts the file's size.
    facts.checksum =
        machine_.checksumProgramFile(options_.programFile ? *options_.programFile : machine_.system().programFile());
    facts.fileSize = machine_.programFileSize();
    facts.machineId = machine_.machineIdText();
    const ReportForm form = ScoreProtocol::formFor(report, reportGameId_, facts, options_.fieldKey);

    HttpClientRequest request;
    request.scheme = options_.server.scheme;
    request.host = options_.server.host;
    request.port = options_.server.port;
    request.method = "POST";
    request.target = ScoreProtocol::Target;
    request.contentType = ScoreProtocol::ContentType;
    request.body = ScoreProtocol::buildBody(form, options_.fieldKey);
    request.userAgent = ScoreProtocol::UserAgent;
    request.connectTimeoutMilliseconds = options_.server.connectTimeoutMilliseconds;
    request.totalTimeoutMilliseconds = options_.server.totalTimeoutMilliseconds;
    request.maxReplyBytes = ScoreProtocol::MaxReplyBytes;

    const HttpReply reply = http_.send(request);
    if (!reply.completed) {
        InternetBinding::captureError(report, fileableErrorCode(reply.errorCode), reply.errorText);
        return false;
    }
    // A completed exchange can still carry an error page: a 404 files -3 and "HTTP status 404",
    // and its body is not parsed.
    if (reply.status != 200) {
        report.resultCode = NoUsableReply;
        report.resultText = "HTTP status " + std::to_string(reply.status);
        return false;
    }
    const std::string_view text = std::string_view(reply.body).substr(0, ScoreProtocol::MaxReplyBytes);
    const auto parsed = ScoreProtocol::parseReply(text);
    if (!parsed) {
        report.resultCode = NoUsableReply;
        // Trimmed before the cut, so blank lines at the start use up none of the 255 characters.
        report.resultText = ScoreProtocol::trimText(text).substr(0, ScoreProtocol::ResultTextLength);
        return false;
    }
    report.resultCode = parsed->resultCode;
    report.newVersionId = parsed->newVersionId;
    report.resultText = parsed->resultText;
    // A 1, registered again, gives false as well; a caller that needs the difference reads
    // resultCode.
    return report.resultCode == ScoreProtocol::Registered;
}

} // namespace velsker
