#pragma once
// The score report as the score server speaks it, shared by the game and
// the reference service: the scrambling of the form's values, the form's
// body in both directions, the check values and the marked score that let
// the server tell a genuine report from an edited one, and the reply.
// docs/score-protocol.md describes the whole exchange.
//
// The scrambling hides nothing from anyone who has the program, and the
// check values only catch reports edited without the key: the password is
// as safe as the connection it travels over (use https where the server
// offers it).

#include "online/ReportForm.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velsker {

class SettingsStore;
struct ScoreReport;

using FieldKey = std::array<std::uint8_t, 8>;

class ScoreProtocol {
public:
    // The game's number at the score service and on its web pages.
    static constexpr std::int32_t GameId = 73;
    // The key both sides use unless the text setting settings::ReportFieldKey
    // (exactly eight bytes) names another.
    static constexpr FieldKey DefaultFieldKey{'V', 'v', 'B', 'a', 'r', '7', '3', '!'};

    static constexpr std::string_view Target = "/r0005.asp";
    static constexpr std::string_view ContentType = "application/x-www-form-urlencoded";
    static constexpr std::string_view UserAgent = "RuzaRiva";
    static constexpr std::size_t MaxBodyBytes = 16384;
    static constexpr std::size_t MaxReplyBytes = 16383;
    static constexpr std::size_t ResultTextLength = 255;
    // Starts a marked score; a plain score never starts with it.
    static constexpr char MarkPrefix = 'X';

    // The reply's first number: 0 and 1 registered, 2 unknown login,
    // 3 wrong password, anything else a failure.
    static constexpr std::int32_t Registered = 0;
    static constexpr std::int32_t RegisteredAgain = 1;
    static constexpr std::int32_t UnknownLogin = 2;
    static constexpr std::int32_t WrongPassword = 3;

    // What the report tells about the computer and the program's file.
    struct MachineFacts {
        std::int32_t cpuSpeed = 0;
        std::string system;
        std::uint32_t checksum = 0;
        std::uint32_t fileSize = 0;
        std::string machineId;
    };

    // A score as f4 carries it.
    struct Score {
        std::int32_t value = 0;
        bool marked = false;
    };

    struct Reply {
        std::int32_t resultCode = 0;
        std::int32_t newVersionId = 0;
        std::string resultText;
    };

    // The settings::ReportFieldKey setting, or DefaultFieldKey when it is
    // absent or not exactly eight bytes long.
    static FieldKey loadFieldKey(SettingsStore& store);

    // Each byte XOR key[i % 8], as two uppercase hex digits.
    static std::string scrambleField(std::string_view text, const FieldKey& key);
    // The inverse; false on an odd length or a character that is not a hex
    // digit (either case), with text left as it was.
    static bool unscrambleField(std::string_view digits, const FieldKey& key, std::string& text);
    // Without spaces, tabs, CR and LF at both ends.
    static std::string_view trimText(std::string_view text);

    // The plain score is its decimal; the marked one is MarkPrefix and the
    // decimal.
    static std::string scoreText(std::int32_t score, bool marked);
    // The score of a text scoreText() gives, and only of such a text.
    static std::optional<Score> readScore(std::string_view text);
    // fa and fb: CRC-32 over the key and the values, 8 uppercase hex digits.
    static std::string loginCheck(const FieldKey& key, std::string_view score, std::string_view login);
    static std::string fileCheck(
        const FieldKey& key, std::string_view score, std::string_view fileSize, std::string_view checksum);

    // The form for a record: its score marked when the record's integrity
    // flag is set, the check values filled in, texts longer than the
    // record holds cut to its room.
    static ReportForm formFor(
        const ScoreReport& report, std::int32_t gameId, const MachineFacts& facts, const FieldKey& key);
    // "f1=...&f2=...&...&fi=", every value but f2 scrambled.
    static std::string buildBody(const ReportForm& form, const FieldKey& key);
    // A body of at most MaxBodyBytes with every field exactly once, in any
    // order, f2 a decimal and the others valid scrambled texts without a
    // zero byte; nothing otherwise.
    static std::optional<ReportForm> parseBody(std::string_view body, const FieldKey& key);
    // True when the score reads as plain or marked and both check values
    // are the ones the key gives for the form's values.
    static bool verify(const ReportForm& form, const FieldKey& key);

    // The reply when its trimmed text starts with a number that fits in
    // 32 bits; the number after the first line feed, when there is one
    // that fits, is the newer game's id (0 otherwise).
    static std::optional<Reply> parseReply(std::string_view text);
};

} // namespace velsker
