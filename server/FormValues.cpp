/*
 * Splits form text at '&' and then at the first '=', and decodes the parts only afterwards, so an
 * encoded "%26" or "%3D" stays inside its name or value. The constructor does all the parsing; the
 * lookups then search the decoded pairs in their order of arrival.
 */
#include "FormValues.h"

#include "TextEncoding.h"

#include <charconv>
#include <unordered_set>

namespace velsker::service {

namespace {

// The byte two hex digits at text[at] give; nothing when they are not two
// hex digits.
std::optional<char> hexByte(std::string_view text, std::size_t at)
{
    if (at + 2 > text.size()) {
        return std::nullopt;
    }
    unsigned value = 0;
    const char* begin = text.data() + at;
    const auto [stop, error] = std::from_chars(begin, begin + 2, value, 16);
    // Both digits must be used: "4g" stops after one and is refused.
    if (error != std::errc() || stop != begin + 2) {
        return std::nullopt;
    }
    return static_cast<char>(value);
}

// One pass, whose output is not decoded again: "%2541" becomes "%41", not "A". With plusIsSpace
// "a+b%2B" becomes "a b+", since only a literal '+' turns into a space.
std::string percentDecoded(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (const std::optional<char> byte = c == '%' ? hexByte(text, i + 1) : std::nullopt) {
            out += *byte;
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

FormValues::FormValues(std::string_view text)
{
    // The names so far, to keep each name's first value without searching
    // every pair for every pair: a 64 KiB form holds thousands of them.
    std::unordered_set<std::string> names;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        // Without a further '&' the rest becomes empty, which ends the loop.
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        // A pair without '=' is a name with an empty value, because substr up to npos takes it
        // whole.
        const std::size_t equals = pair.find('=');
        std::string name = decode(pair.substr(0, equals));
        std::string value = equals == std::string_view::npos ? std::string() : decode(pair.substr(equals + 1));
        // Names are compared after decoding, so "a=1&%61=2" keeps 1. The set takes a copy, which
        // leaves name free to be moved.
        if (names.insert(name).second) {
            pairs_.emplace_back(std::move(name), std::move(value));
        }
    }
}

FormValues FormValues::ofTarget(std::string_view target)
{
    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        return FormValues();
    }
    std::string_view query = target.substr(question + 1);
    // A fragment is cut off: "/p?a=1#top" yields "a=1".
    return FormValues(query.substr(0, query.find('#')));
}

std::optional<std::string> FormValues::find(std::string_view name) const
{
    for (const auto& [key, value] : pairs_) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

std::string FormValues::value(std::string_view name) const
{
    return find(name).value_or(std::string());
}

// Tests the decoded bytes, so "%FF" makes it false; with no pairs it is true.
bool FormValues::allUtf8() const
{
    for (const auto& [key, value] : pairs_) {
        if (!TextEncoding::isUtf8(key) || !TextEncoding::isUtf8(value)) {
            return false;
        }
    }
    return true;
}

std::string FormValues::decode(std::string_view text)
{
    return percentDecoded(text, true);
}

std::string FormValues::decodePercents(std::string_view text)
{
    return percentDecoded(text, false);
}

} // namespace velsker::service
