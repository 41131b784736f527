// Looks names up in an arbitrary resource pack. The first byte tells how
// many of the following bytes form the wanted name; the rest is the pack.
#include "graphics/DataStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t nameLength = data[0] < size - 1 ? data[0] : size - 1;
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    velsker::DataStream pack;
    pack.openMemory({data + 1 + nameLength, size - 1 - nameLength});
    velsker::DataStream entry;
    if (velsker::lookupPackEntry(pack, name, entry) && entry.size() > pack.size())
        std::abort();
    return 0;
}
