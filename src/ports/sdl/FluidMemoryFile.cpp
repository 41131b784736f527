/*
 * Feeds a soundfont held in memory to FluidSynth through file-like callbacks. load registers the
 * bytes under a prefixed name and asks for that name; openBytes matches it and makes a handle,
 * through which the other callbacks read, seek and close. addLoader must have run on the same
 * synthesiser first.
 */
#include "ports/sdl/FluidMemoryFile.h"

#include "ports/sdl/FluidLibrary.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace velsker {

namespace {

// Names no file on disk has, so the memory loader never takes a file
// and the file loader never takes the bytes.
constexpr const char* NamePrefix = "memory:";

// The one registration of the process; loading is held for a whole load, so name and bytes belong
// to a single caller.
struct Registered {
    std::mutex loading;
    std::string name;
    const std::vector<char>* bytes = nullptr;
};

Registered& registered()
{
    static Registered r;
    return r;
}

struct Handle {
    const std::vector<char>* bytes;
    long long at = 0;
};

void* openBytes(const char* name)
{
    // No lock is taken here: load already holds the mutex while FluidSynth calls back, and locking
    // it again would deadlock.
    Registered& r = registered();
    if (!r.bytes || !name || r.name != name)
        return nullptr;
    return new Handle{r.bytes};
}

int readBytes(void* buffer, fluid_long_long_t count, void* handle)
{
    auto* h = static_cast<Handle*>(handle);
    const auto size = static_cast<long long>(h->bytes->size());
    // A read is all or nothing: with 100 bytes and the position at 90, asking for 20 fails and
    // leaves the position at 90.
    if (count < 0 || count > size - h->at)
        return FLUID_FAILED;
    std::memcpy(buffer, h->bytes->data() + h->at, static_cast<std::size_t>(count));
    h->at += count;
    return FLUID_OK;
}

int seekBytes(void* handle, fluid_long_long_t offset, int origin)
{
    auto* h = static_cast<Handle*>(handle);
    const auto size = static_cast<long long>(h->bytes->size());
    long long to = 0;
    switch (origin) {
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = h->at + offset; break;
    case SEEK_END: to = size + offset; break;
    default: return FLUID_FAILED;
    }
    // The end itself is a valid position: with 100 bytes, SEEK_END with offset 0 gives 100, and
    // with -4 gives 96.
    if (to < 0 || to > size)
        return FLUID_FAILED;
    h->at = to;
    return FLUID_OK;
}

fluid_long_long_t tellBytes(void* handle)
{
    return static_cast<Handle*>(handle)->at;
}

int closeBytes(void* handle)
{
    delete static_cast<Handle*>(handle);
    return FLUID_OK;
}

} // namespace

bool FluidMemoryFile::addLoader(const FluidLibrary& fluid, fluid_settings_t* settings, fluid_synth_t* synth)
{
    // The loader functions are resolved all or none, so testing one covers all three.
    if (!fluid.newDefaultLoader)
        return false;
    fluid_sfloader_t* loader = fluid.newDefaultLoader(settings);
    if (!loader)
        return false;
    fluid.setLoaderCallbacks(loader, openBytes, readBytes, seekBytes, tellBytes, closeBytes);
    // The synthesiser owns the loader from here and tries it first; a
    // file's name it passes on to the loader for files.
    fluid.addLoader(synth, loader);
    return true;
}

int FluidMemoryFile::load(
    const FluidLibrary& fluid, fluid_synth_t* synth, const std::string& name, const std::vector<char>& bytes)
{
    Registered& r = registered();
    const std::lock_guard lock(r.loading);
    r.name = NamePrefix + name;
    r.bytes = &bytes;
    const int id = fluid.loadSoundfont(synth, r.name.c_str(), 1);
    // The bytes are only borrowed from the caller; once this is null, openBytes refuses every
    // name.
    r.bytes = nullptr;
    r.name.clear();
    return id;
}

} // namespace velsker
