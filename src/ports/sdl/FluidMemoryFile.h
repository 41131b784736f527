#pragma once
// A soundfont held in memory, loaded by FluidSynth through a loader of its
// own kind with file callbacks that read the bytes. The callbacks carry no
// context but the name they open, so the bytes are registered under a
// name of their own for the length of one load, one load at a time.

#include <fluidsynth.h>

#include <string>
#include <vector>

namespace velsker {

struct FluidLibrary;

class FluidMemoryFile {
public:
    // Adds the memory loader to the synthesiser, before any soundfont
    // loads; false when the library cannot (the bytes cannot load then).
    static bool addLoader(const FluidLibrary& fluid, fluid_settings_t* settings, fluid_synth_t* synth);

    // Loads the bytes as the soundfont called name; the synthesiser's
    // soundfont id, or FLUID_FAILED.
    static int load(
        const FluidLibrary& fluid, fluid_synth_t* synth, const std::string& name, const std::vector<char>& bytes);
};

} // namespace velsker
