/*
 * Merges two borrowed key sources, which must outlive this object.
 */
#include "platform/CombinedKeySource.h"

namespace velsker {

CombinedKeySource::CombinedKeySource(KeySource& window, KeySource& other)
    : window_(window)
    , other_(other)
{
}

bool CombinedKeySource::keyDown(Key key)
{
    // Both calls come before the ||, which would skip the second after a true first.
    const bool fromWindow = window_.keyDown(key);
    const bool fromOther = other_.keyDown(key);
    return fromWindow || fromOther;
}

bool CombinedKeySource::gameWindowInForeground()
{
    return window_.gameWindowInForeground();
}

} // namespace velsker
