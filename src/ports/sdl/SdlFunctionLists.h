#pragma once
// The SDL functions the program calls, by their names without "SDL_", in
// two tables that load apart: the sound's, and the game controllers'. A
// library that lacks a function of one table still serves the other. This
// header names them only, without SDL's declarations, so that a stand-in
// library can be made from the same lists.

// The sound device and the effects.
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

// The game controllers: the subsystem, the devices, their state and the
// events they queue.
#define VELSKER_SDL_CONTROLLER_FUNCTIONS(X)                                                                            \
    X(SetHint)                                                                                                         \
    X(GetError)                                                                                                        \
    X(InitSubSystem)                                                                                                   \
    X(QuitSubSystem)                                                                                                   \
    X(TLSCleanup)                                                                                                      \
    X(NumJoysticks)                                                                                                    \
    X(IsGameController)                                                                                                \
    X(JoystickGetDeviceInstanceID)                                                                                     \
    X(GameControllerOpen)                                                                                              \
    X(GameControllerClose)                                                                                             \
    X(GameControllerGetButton)                                                                                         \
    X(GameControllerGetAxis)                                                                                           \
    X(GameControllerUpdate)                                                                                            \
    X(PeepEvents)                                                                                                      \
    X(FlushEvents)
