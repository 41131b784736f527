/*
 * Answers the game's two keyboard questions by calling straight into the page script, which holds
 * the key state; a Key crosses as its plain enumerator number.
 */
#include "ports/web/WebKeySource.h"

#include <emscripten.h>

namespace velsker {

namespace {

// clang-format off
EM_JS(int, velsker_key_down, (int key), {
    return Module.velskerPage.keyDown(key) ? 1 : 0;
});

EM_JS(int, velsker_in_foreground, (), {
    return Module.velskerPage.inForeground() ? 1 : 0;
});
// clang-format on

} // namespace

bool WebKeySource::keyDown(Key key)
{
    return velsker_key_down(static_cast<int>(key)) != 0;
}

bool WebKeySource::gameWindowInForeground()
{
    return velsker_in_foreground() != 0;
}

} // namespace velsker
