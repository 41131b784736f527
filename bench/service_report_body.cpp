// Prints the body of one genuine score report, as the game builds it, for
// the service's load benchmark: bench_service_report_body LOGIN PASSWORD
// [SCORE]. The machine's facts are fixed ones; the check values are the
// default key's.
#include "online/ScoreProtocol.h"
#include "online/ScoreReport.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s LOGIN PASSWORD [SCORE]\n", argv[0]);
        return 2;
    }
    velsker::ScoreReport report;
    report.loginName = argv[1];
    report.password = argv[2];
    report.score = 1234;
    if (argc == 4) {
        const char* end = argv[3] + std::strlen(argv[3]);
        if (std::from_chars(argv[3], end, report.score).ptr != end) {
            std::fprintf(stderr, "%s: the score is not a number: %s\n", argv[0], argv[3]);
            return 2;
        }
    }
    report.bestGameTime = 56000;
    report.totalPlayTime = 789000;
    report.bestScoreValue = report.score;
    report.bestScoreCheck = -460219695;

    velsker::ScoreProtocol::MachineFacts facts;
    facts.cpuSpeed = 1998;
    facts.system = "CPU INTEL PENTIUM Ver 6.1 Build 0";
    facts.checksum = 891568578;
    facts.fileSize = 3;
    facts.machineId = "04030201-0605-4807-8A0B-0C0D0E0F1011";

    const velsker::FieldKey& key = velsker::ScoreProtocol::DefaultFieldKey;
    const velsker::ReportForm form = velsker::ScoreProtocol::formFor(report, 73, facts, key);
    std::fputs(velsker::ScoreProtocol::buildBody(form, key).c_str(), stdout);
    return 0;
}
