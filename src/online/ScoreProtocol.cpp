/*
 * Turns a score report into the body of a POST and back, and reads the server's reply. For
 * sending, formFor() makes each value a text and adds two check values, then buildBody() scrambles
 * and joins them; for receiving, parseBody() undoes this and verify() recomputes the checks, which
 * works only with the same key. One table of field names and members drives both directions, so
 * the two cannot drift apart. The functions share no changing state, and a parser that refuses its
 * input returns nothing or false.
 */
#include "online/ScoreProtocol.h"

#include "online/Crc32.h"
#include "online/ScoreReport.h"
#include "platform/SettingsStore.h"
#include "settings/SettingsTable.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <utility>

namespace velsker {

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr std::string_view TrimmedCharacters = " \t\r\n";
// What strtol skips before a number.
constexpr std::string_view NumberSpace = " \t\r\n\v\f";

// One row of the form table. The pointer to member lets the same row read a value in buildBody()
// and store it in parseBody().
struct FormField {
    std::string_view key;
    std::string ReportForm::*value;
    bool scrambled;
};

// The form's fields in sending order.
constexpr FormField FormFields[] = {
    {"f1", &ReportForm::login, true},
    {"f2", &ReportForm::gameId, false},
    {"f3", &ReportForm::password, true},
    {"f4", &ReportForm::score, true},
    {"f5", &ReportForm::bestGameTime, true},
    {"f5b", &ReportForm::totalPlayTime, true},
    {"f6", &ReportForm::cpuSpeed, true},
    {"f7", &ReportForm::system, true},
    {"f8", &ReportForm::checksum, true},
    {"f9", &ReportForm::fileSize, true},
    {"fa", &ReportForm::loginCheck, true},
    {"fb", &ReportForm::fileCheck, true},
    {"fc", &ReportForm::machineId, true},
    {"fd", &ReportForm::spareNumber, true},
    {"fe", &ReportForm::bestScoreValue, true},
    {"ff", &ReportForm::bestScoreCheck, true},
    {"fg", &ReportForm::spareText1, true},
    {"fh", &ReportForm::spareText2, true},
    {"fi", &ReportForm::spareText3, true},
};
constexpr std::size_t FieldCount = std::size(FormFields);
// A row's position is its bit number in parseBody(). With 32 rows the shift that makes the full
// mask would equal the width of the type, which C++ leaves undefined.
static_assert(FieldCount < 32, "the parser marks seen fields in 32 bits");

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// The text of a number exactly as std::to_string writes it.
std::optional<std::int32_t> readDecimal(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Writing the value back and comparing refuses other spellings of the same number: "007" reads
    // as 7 and "-0" as 0, but neither matches its text. The end check refuses trailing characters
    // such as "7a".
    if (error != std::errc{} || end != text.data() + text.size() || std::to_string(value) != text) {
        return std::nullopt;
    }
    return value;
}

// A number at the start of the text, as strtol reads one, but nothing when
// there are no digits or the number does not fit.
std::optional<std::int32_t> leadingNumber(std::string_view text)
{
    const auto start = text.find_first_not_of(NumberSpace);
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);
    std::size_t digits = 0;
    // from_chars takes a minus sign but no plus, so a plus is dropped here, while a minus stays
    // and only moves the digit check one place on. "+-5" is therefore refused.
    if (text.front() == '+') {
        text.remove_prefix(1);
    } else if (text.front() == '-') {
        digits = 1;
    }
    if (digits >= text.size() || text[digits] < '0' || text[digits] > '9') {
        return std::nullopt;
    }
    std::int32_t value = 0;
    // Reading stops at the first character that is no digit, so "3 wrong" gives 3. A number beyond
    // 32 bits sets the error instead of being clipped.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

// The checksum as eight hex digits. The key goes in first, so the result depends on it as well as
// on the values and their order.
std::string crcText(const FieldKey& key, std::initializer_list<std::string_view> parts)
{
    std::uint32_t crc = Crc32::update(0, key);
    bool first = true;
    for (const std::string_view part : parts) {
        // A zero byte between the values, which none of them holds, so that
        // no two different lists of values give the same bytes.
        if (!first) {
            // Without the separator the lists "1", "23" and "12", "3" would give the same
            // checksum.
            crc = Crc32::update(crc, std::string_view("\0", 1));
        }
        first = false;
        crc = Crc32::update(crc, part);
    }
    std::string text(8, '0');
    for (std::size_t i = 0; i < 8; ++i) {
        // The lowest four bits go to the last place, and leading zeros stay: 0x2A becomes
        // "0000002A".
        text[7 - i] = HexDigits[(crc >> (4 * i)) & 15];
    }
    return text;
}

// Room counts the terminating zero, so 17 keeps at most 16 characters. It must be at least 1,
// since 0 - 1 would wrap to a huge length.
std::string cut(const std::string& text, std::size_t room)
{
    return text.substr(0, room - 1);
}

} // namespace

// The settings table shows the default key as the text it is.
static_assert(std::equal(ScoreProtocol::DefaultFieldKey.begin(), ScoreProtocol::DefaultFieldKey.end(),
    settings::ReportFieldKey.defaultValue.begin(), settings::ReportFieldKey.defaultValue.end()));

FieldKey ScoreProtocol::loadFieldKey(SettingsStore& store)
{
    const auto value = store.read(settings::ReportFieldKey.keyPath, settings::ReportFieldKey.name);
    if (!value) {
        return DefaultFieldKey;
    }
    const auto& bytes = value->bytes;
    // The value ends at its first zero byte, or at its full size without one. Eight characters and
    // a terminator thus count as eight, while seven or nine select the default key.
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    FieldKey key{};
    if (end - bytes.begin() != static_cast<std::ptrdiff_t>(key.size())) {
        return DefaultFieldKey;
    }
    std::copy(bytes.begin(), end, key.begin());
    return key;
}

std::string ScoreProtocol::scrambleField(std::string_view text, const FieldKey& key)
{
    std::string digits;
    digits.reserve(2 * text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The key repeats from its start at the ninth byte. The casts to unsigned keep the two
        // table indexes within 0 to 15 even where char is signed. With a key byte of 0x20, "A"
        // (0x41) becomes 0x61 and is written "61".
        const auto byte = static_cast<std::uint8_t>(static_cast<std::uint8_t>(text[i]) ^ key[i % key.size()]);
        digits += HexDigits[byte >> 4];
        digits += HexDigits[byte & 15];
    }
    return digits;
}

bool ScoreProtocol::unscrambleField(std::string_view digits, const FieldKey& key, std::string& text)
{
    if (digits.size() % 2 != 0) {
        return false;
    }
    // Decoded into a separate string, so that a bad digit halfway leaves the caller's text
    // unchanged. Empty input is valid and gives an empty text, as the spare fields need.
    std::string plain(digits.size() / 2, '\0');
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const int high = hexValue(digits[2 * i]);
        const int low = hexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        plain[i] = static_cast<char>((high * 16 + low) ^ key[i % key.size()]);
    }
    text = std::move(plain);
    return true;
}

std::string_view ScoreProtocol::trimText(std::string_view text)
{
    const auto first = text.find_first_not_of(TrimmedCharacters);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(TrimmedCharacters);
    return text.substr(first, last - first + 1);
}

std::string ScoreProtocol::scoreText(std::int32_t score, bool marked)
{
    return marked ? MarkPrefix + std::to_string(score) : std::to_string(score);
}

std::optional<ScoreProtocol::Score> ScoreProtocol::readScore(std::string_view text)
{
    // Only one mark is removed and the rest must be an exact decimal: "X1500" is a marked 1500,
    // while "X", "XX5" and "X007" are refused.
    const bool marked = !text.empty() && text.front() == MarkPrefix;
    if (marked) {
        text.remove_prefix(1);
    }
    const auto value = readDecimal(text);
    if (!value) {
        return std::nullopt;
    }
    return Score{*value, marked};
}

std::string ScoreProtocol::loginCheck(const FieldKey& key, std::string_view score, std::string_view login)
{
    return crcText(key, {score, login});
}

std::string ScoreProtocol::fileCheck(
    const FieldKey& key, std::string_view score, std::string_view fileSize, std::string_view checksum)
{
    return crcText(key, {score, fileSize, checksum});
}

ReportForm ScoreProtocol::formFor(
    const ScoreReport& report, std::int32_t gameId, const MachineFacts& facts, const FieldKey& key)
{
    ReportForm form;
    form.login = cut(report.loginName, ScoreReport::LoginNameSize);
    form.gameId = std::to_string(gameId);
    form.password = cut(report.password, ScoreReport::PasswordSize);
    form.score = scoreText(report.score, report.integrityFlag != 0);
    form.bestGameTime = std::to_string(report.bestGameTime);
    form.totalPlayTime = std::to_string(report.totalPlayTime);
    form.cpuSpeed = std::to_string(facts.cpuSpeed);
    form.system = facts.system;
    form.checksum = std::to_string(facts.checksum);
    form.fileSize = std::to_string(facts.fileSize);
    // The checks use the texts already in the form, after cutting and marking, because the
    // receiver can recompute them only from what it was sent. They must therefore come after the
    // score, login, size and checksum are set.
    form.loginCheck = loginCheck(key, form.score, form.login);
    form.fileCheck = fileCheck(key, form.score, form.fileSize, form.checksum);
    form.machineId = facts.machineId;
    form.spareNumber = std::to_string(report.spareNumber);
    form.bestScoreValue = std::to_string(report.bestScoreValue);
    form.bestScoreCheck = std::to_string(report.bestScoreCheck);
    form.spareText1 = cut(report.spareText1, ScoreReport::SpareTextSize);
    form.spareText2 = cut(report.spareText2, ScoreReport::SpareTextSize);
    form.spareText3 = cut(report.spareText3, ScoreReport::SpareTextSize);
    return form;
}

std::string ScoreProtocol::buildBody(const ReportForm& form, const FieldKey& key)
{
    std::string body;
    for (const FormField& field : FormFields) {
        if (!body.empty()) {
            body += '&';
        }
        body += field.key;
        body += '=';
        const std::string& value = form.*field.value;
        // Hex digits and a decimal number contain no "&" or "=", so the values need no
        // percent-encoding.
        body += field.scrambled ? scrambleField(value, key) : value;
    }
    return body;
}

std::optional<ReportForm> ScoreProtocol::parseBody(std::string_view body, const FieldKey& key)
{
    if (body.size() > MaxBodyBytes) {
        return std::nullopt;
    }
    ReportForm form;
    std::uint32_t seen = 0;
    while (true) {
        const auto end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        const auto equals = pair.find('=');
        // This also refuses an empty body and a trailing "&", both of which leave an empty pair.
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view name = pair.substr(0, equals);
        const std::string_view value = pair.substr(equals + 1);
        const auto field = std::find_if(
            std::begin(FormFields), std::end(FormFields), [&](const FormField& f) { return f.key == name; });
        if (field == std::end(FormFields)) {
            return std::nullopt;
        }
        const std::uint32_t bit = std::uint32_t{1} << (field - std::begin(FormFields));
        if ((seen & bit) != 0) {
            return std::nullopt;
        }
        seen |= bit;
        std::string& text = form.*field->value;
        if (field->scrambled) {
            // A zero byte is refused because crcText() uses it to separate the values.
            if (!unscrambleField(value, key, text) || text.find('\0') != std::string::npos) {
                return std::nullopt;
            }
        } else {
            if (!readDecimal(value)) {
                return std::nullopt;
            }
            text = value;
        }
        if (end == std::string_view::npos) {
            break;
        }
        body.remove_prefix(end + 1);
    }
    // Each of the 19 fields must have set its bit, so the expected mask is 0x7FFFF. Duplicates
    // were refused above, so a full mask means each field came exactly once.
    if (seen != (std::uint32_t{1} << FieldCount) - 1) {
        return std::nullopt;
    }
    return form;
}

bool ScoreProtocol::verify(const ReportForm& form, const FieldKey& key)
{
    // The comparison is of texts, so a check value in lowercase digits does not match.
    return readScore(form.score) && form.loginCheck == loginCheck(key, form.score, form.login) &&
        form.fileCheck == fileCheck(key, form.score, form.fileSize, form.checksum);
}

std::optional<ScoreProtocol::Reply> ScoreProtocol::parseReply(std::string_view text)
{
    const std::string_view trimmed = trimText(text);
    const auto resultCode = leadingNumber(trimmed);
    if (!resultCode) {
        return std::nullopt;
    }
    Reply reply;
    reply.resultCode = *resultCode;
    // For "0\r\n12\r\nThanks" the result is 0 and the newer id 12. An unreadable second number
    // gives 0 and does not spoil the reply.
    if (const auto lineFeed = trimmed.find('\n'); lineFeed != std::string_view::npos) {
        reply.newVersionId = leadingNumber(trimmed.substr(lineFeed + 1)).value_or(0);
    }
    // The text kept is the whole trimmed reply, its numbers included, cut to 255 characters.
    reply.resultText = trimmed.substr(0, ResultTextLength);
    return reply;
}

} // namespace velsker
