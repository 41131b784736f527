#pragma once
// FluidSynth, loaded when the tune's soundfont is: the library and the
// many it depends on (audio servers, sound files, compression) are not
// mapped at program start, so they cost the first frame nothing. The
// functions the stream output uses are resolved by name once; when the
// library or one of them is missing, the music cannot play and the game
// stays silent.

#include <fluidsynth.h>

namespace velsker {

// The functions the stream output calls: each member and the FluidSynth
// function it holds.
#define VELSKER_FLUID_FUNCTIONS(X)                                                                                     \
    X(newSettings, new_fluid_settings)                                                                                 \
    X(deleteSettings, delete_fluid_settings)                                                                           \
    X(setNumber, fluid_settings_setnum)                                                                                \
    X(setInteger, fluid_settings_setint)                                                                               \
    X(duplicateText, fluid_settings_dupstr)                                                                            \
    X(free, fluid_free)                                                                                                \
    X(setLogFunction, fluid_set_log_function)                                                                          \
    X(newSynth, new_fluid_synth)                                                                                       \
    X(deleteSynth, delete_fluid_synth)                                                                                 \
    X(isSoundfont, fluid_is_soundfont)                                                                                 \
    X(loadSoundfont, fluid_synth_sfload)                                                                               \
    X(noteOn, fluid_synth_noteon)                                                                                      \
    X(noteOff, fluid_synth_noteoff)                                                                                    \
    X(keyPressure, fluid_synth_key_pressure)                                                                           \
    X(controlChange, fluid_synth_cc)                                                                                   \
    X(programChange, fluid_synth_program_change)                                                                       \
    X(channelPressure, fluid_synth_channel_pressure)                                                                   \
    X(pitchBend, fluid_synth_pitch_bend)                                                                               \
    X(allNotesOff, fluid_synth_all_notes_off)                                                                          \
    X(writeFloat, fluid_synth_write_float)                                                                             \
    X(activeVoices, fluid_synth_get_active_voice_count)

// Loading a soundfont from memory: a table of its own, all found or all
// null (the file is loaded whole then).
#define VELSKER_FLUID_LOADER_FUNCTIONS(X)                                                                              \
    X(newDefaultLoader, new_fluid_defsfloader)                                                                         \
    X(setLoaderCallbacks, fluid_sfloader_set_callbacks)                                                                \
    X(addLoader, fluid_synth_add_sfloader)

struct FluidLibrary {
    static constexpr const char* FileName = "libfluidsynth.so.3";

    // The functions, with the types of <fluidsynth.h>.
#define VELSKER_FLUID_MEMBER(member, function) decltype(&::function) member = nullptr;
    VELSKER_FLUID_FUNCTIONS(VELSKER_FLUID_MEMBER)
    VELSKER_FLUID_LOADER_FUNCTIONS(VELSKER_FLUID_MEMBER)
#undef VELSKER_FLUID_MEMBER
    // The thread count of the OpenMP runtime the library is built with
    // (it loads the soundfont's samples in parallel); null when it is
    // built without one.
    void (*setOpenMpThreads)(int) = nullptr;

    // Loads the library once (thread-safe); null when it or a function
    // is missing.
    static const FluidLibrary* get();

    // A new synthesiser, made one at a time. The library fills its table
    // of default modulators on the first synthesiser it makes, after it
    // has marked itself initialised: a second one made at the same moment
    // on another thread may copy the table before it is filled and then
    // plays every note without velocity, pan or reverb modulation. Call
    // this instead of newSynth.
    fluid_synth_t* createSynth(fluid_settings_t* settings) const;
};

} // namespace velsker
