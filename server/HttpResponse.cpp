/*
 * Keeps the fields as a list in the order they were first set; setContent and redirect go through
 * setHeader, so repeating them replaces a field instead of adding one.
 */
#include "HttpResponse.h"

namespace velsker::service {

void HttpResponse::setHeader(std::string_view name, std::string value)
{
    for (auto& field : headers) {
        // Names are compared byte for byte here: "content-type" would not replace "Content-Type"
        // but add a second field.
        if (field.first == name) {
            field.second = std::move(value);
            return;
        }
    }
    headers.emplace_back(std::string(name), std::move(value));
}

std::string HttpResponse::header(std::string_view name) const
{
    for (const auto& field : headers) {
        if (field.first == name) {
            return field.second;
        }
    }
    return {};
}

void HttpResponse::setContent(std::string text, std::string_view type)
{
    body = std::move(text);
    setHeader("Content-Type", std::string(type));
}

void HttpResponse::redirect(std::string target, int redirectStatus)
{
    status = redirectStatus;
    body.clear();
    setHeader("Location", std::move(target));
}

} // namespace velsker::service
