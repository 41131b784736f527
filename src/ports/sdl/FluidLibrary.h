#pragma once
// FluidSynth, loaded when the tune's soundfont is: the library and the
// many it depends on (audio servers, sound files, compression) are not
// mapped at program start, so they cost the first frame nothing. The
// functions the stream output uses are resolved by name once; when the
// library or one of them is missing, the music cannot play and the game
// stays silent.

#include <fluidsynth.h>

namespace velsker {

struct FluidLibrary {
    decltype(&::new_fluid_settings) newSettings = nullptr;
    decltype(&::delete_fluid_settings) deleteSettings = nullptr;
    decltype(&::fluid_settings_setnum) setNumber = nullptr;
    decltype(&::fluid_settings_setint) setInteger = nullptr;
    decltype(&::fluid_settings_dupstr) duplicateText = nullptr;
    decltype(&::fluid_free) free = nullptr;
    decltype(&::fluid_set_log_function) setLogFunction = nullptr;
    decltype(&::new_fluid_synth) newSynth = nullptr;
    decltype(&::delete_fluid_synth) deleteSynth = nullptr;
    decltype(&::fluid_is_soundfont) isSoundfont = nullptr;
    decltype(&::fluid_synth_sfload) loadSoundfont = nullptr;
    decltype(&::fluid_synth_noteon) noteOn = nullptr;
    decltype(&::fluid_synth_noteoff) noteOff = nullptr;
    decltype(&::fluid_synth_key_pressure) keyPressure = nullptr;
    decltype(&::fluid_synth_cc) controlChange = nullptr;
    decltype(&::fluid_synth_program_change) programChange = nullptr;
    decltype(&::fluid_synth_channel_pressure) channelPressure = nullptr;
    decltype(&::fluid_synth_pitch_bend) pitchBend = nullptr;
    decltype(&::fluid_synth_all_notes_off) allNotesOff = nullptr;
    decltype(&::fluid_synth_write_float) writeFloat = nullptr;
    decltype(&::fluid_synth_get_active_voice_count) activeVoices = nullptr;
    // Loading a soundfont from memory; null when the library has no
    // loader callbacks (the file is loaded whole then).
    decltype(&::new_fluid_defsfloader) newDefaultLoader = nullptr;
    decltype(&::fluid_sfloader_set_callbacks) setLoaderCallbacks = nullptr;
    decltype(&::fluid_synth_add_sfloader) addLoader = nullptr;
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
