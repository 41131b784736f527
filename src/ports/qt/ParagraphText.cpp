/*
 * Decodes the text, then unifies its line breaks.
 */
#include "ports/qt/ParagraphText.h"

#include "ports/qt/TextConversion.h"

namespace velsker {

QString paragraphText(std::string_view text)
{
    QString result = fromWindows1252(text);
    // Pairs go first: replacing each CR beforehand would turn CR LF into two line feeds.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace velsker
