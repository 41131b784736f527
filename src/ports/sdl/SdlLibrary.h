#pragma once
// SDL2, loaded at run time when a sound device or the game controllers are
// wanted: the library and the many it depends on (audio servers, X11,
// Wayland, input) are not mapped at program start, so the first frame does
// not wait for them, and a program that wants neither never loads them.
// Every SDL function the sound device and the effects call is looked up by
// name once; when the library or one of them is missing, loaded() is false
// and the device cannot open. The game controllers' functions are a table
// of their own: one of them missing takes the controllers away and leaves
// the sound as it is, and the other way round.

#include "ports/sdl/SdlFunctionLists.h"

#include <SDL.h>

#include <string>

namespace velsker {

// The functions of each table, with the types of <SDL.h>.
#define VELSKER_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
struct SdlFunctions {
    VELSKER_SDL_FUNCTIONS(VELSKER_SDL_MEMBER)
};
struct SdlControllerFunctions {
    VELSKER_SDL_CONTROLLER_FUNCTIONS(VELSKER_SDL_MEMBER)
};
#undef VELSKER_SDL_MEMBER

class SdlLibrary {
public:
    static constexpr const char* FileName = "libSDL2-2.0.so.0";

    // The library of the program, loaded on the first call from any thread;
    // it stays loaded to the end.
    static const SdlLibrary& instance();
    // The library in that file (tests: one that is not there).
    explicit SdlLibrary(const char* fileName);

    // True when the library and every function of the sound's table were
    // found.
    bool loaded() const { return loaded_; }
    // Why it did not load; empty when it did.
    const std::string& error() const { return error_; }
    // All set when loaded(), all null otherwise.
    const SdlFunctions& functions() const { return functions_; }

    // The same for the game controllers' table, whatever became of the
    // sound's.
    bool controllersLoaded() const { return controllersLoaded_; }
    const std::string& controllerError() const { return controllerError_; }
    const SdlControllerFunctions& controllerFunctions() const { return controllerFunctions_; }

    // True when the file was there and opened, whatever it lacks.
    bool present() const { return present_; }

    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

private:
    bool present_ = false;
    bool loaded_ = false;
    std::string error_;
    SdlFunctions functions_;
    bool controllersLoaded_ = false;
    std::string controllerError_;
    SdlControllerFunctions controllerFunctions_;
};

} // namespace velsker
