#include "ports/sdl/FluidLibrary.h"

#include "ports/posix/SharedLibrary.h"

#include <mutex>

namespace velsker {

const FluidLibrary* FluidLibrary::get()
{
    static FluidLibrary table;
    static const FluidLibrary* loaded = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
#define VELSKER_FLUID_RESOLVE(member, function) library.resolve(#function, found.member);
#define VELSKER_FLUID_CLEAR(member, function) found.member = nullptr;
        // Each table through an open of its own (the later ones only count
        // the loaded library up), so that each stays whole or empty by
        // itself; the library stays loaded for the rest of the run.
        FluidLibrary found;
        if (!SharedLibrary::openForGood(FileName, [&found](SharedLibrary& library) {
                VELSKER_FLUID_FUNCTIONS(VELSKER_FLUID_RESOLVE)
            }).empty()) {
            return;
        }
        if (!SharedLibrary::openForGood(FileName, [&found](SharedLibrary& library) {
                VELSKER_FLUID_LOADER_FUNCTIONS(VELSKER_FLUID_RESOLVE)
            }).empty()) {
            VELSKER_FLUID_LOADER_FUNCTIONS(VELSKER_FLUID_CLEAR)
        }
        // Optional: found through the library's own dependencies.
        SharedLibrary::openForGood(FileName,
            [&found](SharedLibrary& library) { library.resolve("omp_set_num_threads", found.setOpenMpThreads); });
#undef VELSKER_FLUID_CLEAR
#undef VELSKER_FLUID_RESOLVE
        table = found;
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
