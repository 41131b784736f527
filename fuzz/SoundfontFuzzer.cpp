// Cuts an arbitrary file down to a few presets as a soundfont: the reader
// stays inside the file, and what it makes is a soundfont it cuts down to
// the same presets again byte for byte.
#include "audio/SoundfontSubset.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const std::vector<velsker::MidiPreset> Wanted{{0, 0}, {0, 5}, {0, 7}, {128, 0}};

std::string scratch(const char* which)
{
    return "/tmp/fuzz-soundfont-" + std::to_string(getpid()) + which;
}

std::optional<std::vector<char>> cut(const std::string& path, const char* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
    return velsker::SoundfontSubset::extract(path, Wanted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<std::vector<char>> once = cut(scratch("-in.sf2"), reinterpret_cast<const char*>(data), size);
    if (!once)
        return 0;
    const std::optional<std::vector<char>> twice = cut(scratch("-out.sf2"), once->data(), once->size());
    if (!twice || *twice != *once)
        std::abort();
    return 0;
}
