/*
 * Decodes a Windows-1252 address and passes it to the desktop only if it parses strictly.
 */
#include "platform/qt/QtBrowser.h"

#include "platform/qt/TextConversion.h"

#include <QDesktopServices>
#include <QUrl>

namespace velsker {

bool QtBrowser::open(std::string_view address)
{
    const QUrl url(fromWindows1252(address), QUrl::StrictMode);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace velsker
