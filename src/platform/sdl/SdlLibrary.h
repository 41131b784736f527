#pragma once
// SDL2, loaded at run time when a sound device is wanted: the library and
// the many it depends on (audio servers, X11, Wayland, input) are not mapped
// at program start, so a program with its sound off never loads them and
// the first frame does not wait for them. Every SDL function the sound
// device and the effects call is looked up by name once; when the library
// or one of them is missing, loaded() is false and the device cannot open.

#include <SDL.h>

#include <string>

namespace velsker {

// Every SDL function the program calls, by its name without "SDL_".
#define VELSKER_SDL_FUNCTIONS(X)                                                                                       \
    X(SetHint)                                                                                                         \
    X(GetError)                                                                                                        \
    X(InitSubSystem)                                                                                                   \
    X(QuitSubSystem)                                                                                                   \
    X(OpenAudioDevice)                                                                                                 \
    X(CloseAudioDevice)                                                                                                \
    X(GetNumAudioDevices)                                                                                              \
    X(PauseAudioDevice)                                                                                                \
    X(LockAudioDevice)                                                                                                 \
    X(UnlockAudioDevice)                                                                                               \
    X(RWFromConstMem)                                                                                                  \
    X(LoadWAV_RW)                                                                                                      \
    X(FreeWAV)                                                                                                         \
    X(NewAudioStream)                                                                                                  \
    X(AudioStreamPut)                                                                                                  \
    X(AudioStreamFlush)                                                                                                \
    X(AudioStreamGet)                                                                                                  \
    X(FreeAudioStream)

// The functions, with the types of <SDL.h>.
struct SdlFunctions {
#define VELSKER_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    VELSKER_SDL_FUNCTIONS(VELSKER_SDL_MEMBER)
#undef VELSKER_SDL_MEMBER
};

class SdlLibrary {
public:
    static constexpr const char* FileName = "libSDL2-2.0.so.0";

    // The library of the program, loaded on the first call from any thread;
    // it stays loaded to the end.
    static const SdlLibrary& instance();
    // The library in that file (tests: one that is not there).
    explicit SdlLibrary(const char* fileName);

    // True when the library and every function of the table were found.
    bool loaded() const { return loaded_; }
    // Why it did not load; empty when it did.
    const std::string& error() const { return error_; }
    // All set when loaded(), all null otherwise.
    const SdlFunctions& functions() const { return functions_; }

    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

private:
    bool loaded_ = false;
    std::string error_;
    SdlFunctions functions_;
};

} // namespace velsker
