#pragma once
// The program's texts are Windows-1252 bytes; the toolkit speaks Unicode.
// These convert at the edge, in both directions. Bytes that Windows-1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of
// the same number, so every byte string survives the round trip; a
// character that Windows-1252 cannot write becomes '?'.

#include <QString>

#include <string>
#include <string_view>

namespace velsker {

QString fromWindows1252(std::string_view text);
std::string toWindows1252(const QString& text);

} // namespace velsker
