#include "ports/sdl/FluidLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace velsker {

namespace {

template <typename Function> bool resolve(void* library, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

} // namespace

const FluidLibrary* FluidLibrary::get()
{
    static FluidLibrary table;
    static const FluidLibrary* loaded = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        // The library stays loaded for the rest of the run.
        void* library = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        FluidLibrary& t = table;
        const bool complete = resolve(library, "new_fluid_settings", t.newSettings) &&
            resolve(library, "delete_fluid_settings", t.deleteSettings) &&
            resolve(library, "fluid_settings_setnum", t.setNumber) &&
            resolve(library, "fluid_settings_setint", t.setInteger) &&
            resolve(library, "fluid_settings_dupstr", t.duplicateText) && resolve(library, "fluid_free", t.free) &&
            resolve(library, "fluid_set_log_function", t.setLogFunction) &&
            resolve(library, "new_fluid_synth", t.newSynth) && resolve(library, "delete_fluid_synth", t.deleteSynth) &&
            resolve(library, "fluid_is_soundfont", t.isSoundfont) &&
            resolve(library, "fluid_synth_sfload", t.loadSoundfont) &&
            resolve(library, "fluid_synth_noteon", t.noteOn) && resolve(library, "fluid_synth_noteoff", t.noteOff) &&
            resolve(library, "fluid_synth_key_pressure", t.keyPressure) &&
            resolve(library, "fluid_synth_cc", t.controlChange) &&
            resolve(library, "fluid_synth_program_change", t.programChange) &&
            resolve(library, "fluid_synth_channel_pressure", t.channelPressure) &&
            resolve(library, "fluid_synth_pitch_bend", t.pitchBend) &&
            resolve(library, "fluid_synth_all_notes_off", t.allNotesOff) &&
            resolve(library, "fluid_synth_write_float", t.writeFloat) &&
            resolve(library, "fluid_synth_get_active_voice_count", t.activeVoices);
        // Optional: found through the library's own dependencies.
        resolve(library, "omp_set_num_threads", t.setOpenMpThreads);
        // Optional all together.
        if (!(resolve(library, "new_fluid_defsfloader", t.newDefaultLoader) &&
                resolve(library, "fluid_sfloader_set_callbacks", t.setLoaderCallbacks) &&
                resolve(library, "fluid_synth_add_sfloader", t.addLoader))) {
            t.newDefaultLoader = nullptr;
            t.setLoaderCallbacks = nullptr;
            t.addLoader = nullptr;
        }
        if (complete)
            loaded = &table;
    });
    return loaded;
}

fluid_synth_t* FluidLibrary::createSynth(fluid_settings_t* settings) const
{
    static std::mutex making;
    const std::lock_guard lock(making);
    return newSynth(settings);
}

} // namespace velsker
