/*
 * Makes the application's back buffer the shared drawing target for as long as the application
 * lives.
 */
#include "shell/Application.h"

namespace velsker {

Application::Application(KeySource& keys, SoundOutput& soundOutput)
    : sound(&soundOutput)
    , keyboard(keys)
{
    Image::setBackBuffer(&backBuffer);
}

Application::~Application()
{
    // Leaves a buffer set by someone else in place.
    if (&Image::backBuffer() == &backBuffer) {
        Image::setBackBuffer(nullptr);
    }
}

} // namespace velsker
