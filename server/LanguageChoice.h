#pragma once
// The page's language from the browser's Accept-Language header: German
// when the most preferred language it names is German, English otherwise.

#include <string_view>

namespace velsker::service {

enum class Language { German, English };

class LanguageChoice {
public:
    static Language fromAcceptLanguage(std::string_view header);
};

} // namespace velsker::service
