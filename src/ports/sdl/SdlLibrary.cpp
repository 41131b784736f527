#include "ports/sdl/SdlLibrary.h"

#include "ports/posix/SharedLibrary.h"

namespace velsker {

const SdlLibrary& SdlLibrary::instance()
{
    // Made on first use: a run without sound or controllers never loads it.
    static const SdlLibrary library(FileName);
    return library;
}

SdlLibrary::SdlLibrary(const char* name)
{
#define VELSKER_SDL_RESOLVE(function) library.resolve("SDL_" #function, found.function);
    // Each table through an open of its own (the second only counts the
    // loaded library up), so that each stays whole or empty by itself.
    SdlFunctions found;
    error_ = SharedLibrary::openForGood(name, [this, &found](SharedLibrary& library) {
        present_ = true;
        VELSKER_SDL_FUNCTIONS(VELSKER_SDL_RESOLVE)
    });
    if (error_.empty()) {
        functions_ = found;
        loaded_ = true;
    }
    SdlControllerFunctions controllers;
    controllerError_ = SharedLibrary::openForGood(
        name, [&found = controllers](SharedLibrary& library) { VELSKER_SDL_CONTROLLER_FUNCTIONS(VELSKER_SDL_RESOLVE) });
    if (controllerError_.empty()) {
        controllerFunctions_ = controllers;
        controllersLoaded_ = true;
    }
#undef VELSKER_SDL_RESOLVE
}

} // namespace velsker
