#pragma once
// The values of one score report's form before scrambling, one text per
// field, as the game sends them and the score server reads them back.
// docs/score-protocol.md gives each field's key and meaning.

#include <string>

namespace velsker {

struct ReportForm {
    std::string login; // f1
    std::string gameId; // f2, the one field sent as it is
    std::string password; // f3
    std::string score; // f4, plain or marked
    std::string bestGameTime; // f5
    std::string totalPlayTime; // f5b
    std::string cpuSpeed; // f6
    std::string system; // f7
    std::string checksum; // f8
    std::string fileSize; // f9
    std::string loginCheck; // fa
    std::string fileCheck; // fb
    std::string machineId; // fc
    std::string spareNumber; // fd
    std::string bestScoreValue; // fe
    std::string bestScoreCheck; // ff
    std::string spareText1; // fg
    std::string spareText2; // fh
    std::string spareText3; // fi

    bool operator==(const ReportForm&) const = default;
};

} // namespace velsker
