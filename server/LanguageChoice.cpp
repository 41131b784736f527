/*
 * Walks the header's comma-separated items once, keeping the language of the highest weight seen
 * so far. fromAcceptLanguage splits each item into a tag and its parameters, and weightOf turns
 * the latter into an integer so that weights compare exactly. Unreadable items are passed over and
 * the rest still count.
 */
#include "LanguageChoice.h"

namespace velsker::service {

namespace {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The weight of "q=0.8" in thousandths; 1000 without one, -1 when unreadable.
int weightOf(std::string_view parameters)
{
    // Kept when no q parameter turns up; other parameters are skipped, and the last readable q
    // counts.
    int weight = 1000;
    while (!parameters.empty()) {
        const std::size_t semicolon = parameters.find(';');
        const std::string_view parameter = trim(parameters.substr(0, semicolon));
        parameters = semicolon == std::string_view::npos ? std::string_view() : parameters.substr(semicolon + 1);
        if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q') || parameter[1] != '=') {
            continue;
        }
        const std::string_view value = parameter.substr(2);
        // Five characters are the longest form, as in "0.875", which also keeps scale from running
        // out of digits.
        if (value.empty() || value.size() > 5 || (value[0] != '0' && value[0] != '1')) {
            return -1;
        }
        int thousandths = (value[0] - '0') * 1000;
        if (value.size() > 1) {
            if (value[1] != '.') {
                return -1;
            }
            // The first decimal is worth 100 thousandths, then 10, then 1: "0.85" gives 800 + 50 =
            // 850.
            int scale = 100;
            for (char digit : value.substr(2)) {
                if (digit < '0' || digit > '9') {
                    return -1;
                }
                thousandths += (digit - '0') * scale;
                scale /= 10;
            }
        }
        // A leading 1 allows only zeros after it: "1.5" adds up to 1500 and is unreadable.
        weight = thousandths > 1000 ? -1 : thousandths;
    }
    return weight;
}

} // namespace

Language LanguageChoice::fromAcceptLanguage(std::string_view header)
{
    Language best = Language::English;
    // Starting from 0 rules out q=0 as well as the -1 of an unreadable weight.
    int bestWeight = 0;
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        const std::string_view item = trim(header.substr(0, comma));
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        const std::string_view tag = trim(item.substr(0, semicolon));
        const int weight = semicolon == std::string_view::npos ? 1000 : weightOf(item.substr(semicolon + 1));
        // A tie keeps the earlier item. In "en;q=0.8, de-AT" English leads with 800 until German
        // comes with 1000.
        if (tag.empty() || weight <= bestWeight) {
            continue;
        }
        bestWeight = weight;
        // Only the part before the first '-' decides, so "de-AT" is German, while "deu" and "*"
        // count as English.
        const std::string_view primary = tag.substr(0, tag.find('-'));
        best =
            primary.size() == 2 && (primary[0] == 'd' || primary[0] == 'D') && (primary[1] == 'e' || primary[1] == 'E')
            ? Language::German
            : Language::English;
    }
    return best;
}

} // namespace velsker::service
