// Lookup of a named entry in the resource pack: a run of ZIP local file
// headers with stored (uncompressed) entries. All fields are little-endian:
//
//   u32 signature 0x04034B50, u16 version, u16 flags, u16 method (0 = stored),
//   u16 time, u16 date, u32 CRC-32, u32 compressed size, u32 uncompressed size,
//   u16 name length, u16 extra length, name bytes, extra bytes, entry data.
//
// The search stops at the first header that is not a local file header (the
// central directory), at a compressed entry, or at any size that runs past
// the end of the pack. The CRC-32 is not checked.

#include "graphics/DataStream.h"
#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstring>

namespace velsker {

namespace {

constexpr std::uint32_t LocalHeaderSignature = 0x04034B50;

class PackReader {
public:
    explicit PackReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }

    bool has(std::uint64_t count) const { return position_ + count <= bytes_.size(); }
    std::uint64_t position() const { return position_; }
    void skip(std::uint64_t count) { position_ += count; }

    // After has(2): the position is then inside the span, so it fits its
    // size type on every target.
    std::uint16_t u16()
    {
        const std::uint16_t v = byteorder::loadU16LE(bytes_, static_cast<std::size_t>(position_));
        position_ += 2;
        return v;
    }
    std::uint32_t u32()
    {
        const std::uint32_t v = byteorder::loadU32LE(bytes_, static_cast<std::size_t>(position_));
        position_ += 4;
        return v;
    }
    const std::uint8_t* here() const { return bytes_.data() + position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

} // namespace

bool lookupPackEntry(const DataStream& pack, const std::string& name, DataStream& out)
{
    out.close();
    PackReader reader(pack.allBytes());
    constexpr std::uint64_t HeaderAfterSignature = 26;

    while (reader.has(4) && reader.u32() == LocalHeaderSignature) {
        if (!reader.has(HeaderAfterSignature))
            return false;
        reader.skip(4); // version needed, flags
        const std::uint16_t method = reader.u16();
        reader.skip(8); // time, date, CRC-32
        const std::uint32_t compressedSize = reader.u32();
        const std::uint32_t uncompressedSize = reader.u32();
        const std::uint16_t nameLength = reader.u16();
        const std::uint16_t extraLength = reader.u16();
        if (method != 0 || compressedSize != uncompressedSize)
            return false;
        if (!reader.has(static_cast<std::uint64_t>(nameLength) + extraLength))
            return false;

        const bool found = nameLength == name.size() && std::memcmp(reader.here(), name.data(), nameLength) == 0;
        reader.skip(static_cast<std::uint64_t>(nameLength) + extraLength);
        if (!reader.has(compressedSize))
            return false;
        if (found) {
            out.appendBytes(reader.here(), uncompressedSize);
            if (out.size() != uncompressedSize) {
                out.close();
                return false;
            }
            out.rewind();
            return true;
        }
        reader.skip(compressedSize);
    }
    return false;
}

} // namespace velsker
