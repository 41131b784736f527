#include "platform/sdl/SdlLibrary.h"

#include "platform/posix/SharedLibrary.h"

namespace velsker {

const SdlLibrary& SdlLibrary::instance()
{
    // Made on first use: a run without sound never loads it.
    static const SdlLibrary library(FileName);
    return library;
}

SdlLibrary::SdlLibrary(const char* name)
{
    SdlFunctions found;
    error_ = SharedLibrary::openForGood(name, [&found](SharedLibrary& library) {
#define VELSKER_SDL_RESOLVE(function) library.resolve("SDL_" #function, found.function);
        VELSKER_SDL_FUNCTIONS(VELSKER_SDL_RESOLVE)
#undef VELSKER_SDL_RESOLVE
    });
    // The table is filled only when the library is whole.
    if (error_.empty()) {
        functions_ = found;
        loaded_ = true;
    }
}

} // namespace velsker
