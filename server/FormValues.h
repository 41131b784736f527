#pragma once
// The name=value pairs of a query or an url-encoded form body. A value is
// everything after the FIRST '=' of its pair ("gameid=73=1" reads "73=1"),
// '+' is a space, and %XX is the byte XX (a '%' without two hex digits
// stays as it is). A name given twice keeps its first value.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velsker::service {

class FormValues {
public:
    FormValues() = default;
    explicit FormValues(std::string_view text);
    // The query of a request target ("/path?a=1&b=2"); empty without one.
    static FormValues ofTarget(std::string_view target);

    // The value; nothing when the name is absent.
    std::optional<std::string> find(std::string_view name) const;
    // The value, or empty.
    std::string value(std::string_view name) const;
    // Whether every name and value is UTF-8.
    bool allUtf8() const;

    static std::string decode(std::string_view text);
    // %XX decoded alone, '+' kept (a path's decoding).
    static std::string decodePercents(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

} // namespace velsker::service
