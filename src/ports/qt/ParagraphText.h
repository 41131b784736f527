#pragma once
// The program's texts break paragraphs with CR LF, the toolkit's text
// fields with a single line feed. This converts a Windows-1252 text for
// showing and turns every CR LF, and any lone CR, into one line feed, so a
// break does not come out as two.

#include <QString>

#include <string_view>

namespace velsker {

QString paragraphText(std::string_view text);

} // namespace velsker
