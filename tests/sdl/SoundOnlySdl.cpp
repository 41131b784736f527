// A stand-in for SDL with the sound's functions and none of the game
// controllers' others: the controllers must go without taking the sound
// along. Only looked up, never called.

#include "ports/sdl/SdlFunctionLists.h"

#define VELSKER_SDL_STAND_IN(name)                                                                                     \
    extern "C" __attribute__((visibility("default"))) void SDL_##name() {}
VELSKER_SDL_FUNCTIONS(VELSKER_SDL_STAND_IN)
