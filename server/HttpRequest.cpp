/*
 * Finds fields by a linear walk over the headers, comparing names through sameName, and derives
 * the decoded path from a target.
 */
#include "HttpRequest.h"

#include "FormValues.h"

#include <algorithm>
#include <cctype>

namespace velsker::service {

namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // The cast keeps bytes above 0x7F from reaching tolower as negative values, for which it is
    // undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

std::string HttpRequest::header(std::string_view name) const
{
    for (const auto& [field, value] : headers) {
        if (sameName(field, name)) {
            return value;
        }
    }
    return {};
}

bool HttpRequest::hasHeader(std::string_view name) const
{
    return headerCount(name) > 0;
}

std::size_t HttpRequest::headerCount(std::string_view name) const
{
    return static_cast<std::size_t>(std::count_if(
        headers.begin(), headers.end(), [name](const auto& field) { return sameName(field.first, name); }));
}

std::string HttpRequest::pathOf(std::string_view target)
{
    // The query is cut off before decoding, so an encoded %3F stays in the path; without a '?' the
    // whole target is taken.
    return FormValues::decodePercents(target.substr(0, target.find('?')));
}

} // namespace velsker::service
