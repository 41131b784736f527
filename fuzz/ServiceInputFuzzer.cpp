// The score service's readers of what a client sends, past the HTTP
// library: the url-encoded form and query values, the Accept-Language
// header, and the Windows-1252 login of a report; and what it writes of
// them: the access log's escaping and the pages' HTML escaping. The first
// byte picks the reader. Each output must keep its promise: converted
// logins are UTF-8, a log field holds no control byte, escaped HTML no
// markup character.
#include "FormValues.h"
#include "Html.h"
#include "LanguageChoice.h"
#include "TextEncoding.h"
#include "platform/TerminalText.h"
#include "text/Windows1252.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace velsker::service;

namespace {

void check(bool promise)
{
    if (!promise) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: {
        const FormValues form(text);
        const FormValues query = FormValues::ofTarget(text);
        for (const char* name : {"loginname", "loginpassword", "gameid", "to", "from", "mail", "button"}) {
            // A value found is the same whichever way it is asked for.
            check(form.value(name) == form.find(name).value_or(""));
            check(query.value(name) == query.find(name).value_or(""));
        }
        static_cast<void>(form.allUtf8());
        check(FormValues::decode(text).size() <= text.size());
        break;
    }
    case 1: static_cast<void>(LanguageChoice::fromAcceptLanguage(text)); break;
    case 2: {
        const std::string login = velsker::Windows1252::toUtf8(text);
        check(TextEncoding::isUtf8(login));
        check(TextEncoding::foldCase(login).size() == login.size());
        break;
    }
    default: {
        const std::string logged = velsker::TerminalText::escape(text);
        check(std::none_of(logged.begin(), logged.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        }));
        const std::string html = Html::escape(text);
        check(html.find_first_of("<>\"") == std::string::npos);
        break;
    }
    }
    return 0;
}
