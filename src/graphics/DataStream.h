#pragma once
// Read access to one block of bytes, a built-in resource or a whole file,
// with a read position and byte-order readers. No reader ever reads past the
// end: a read that finds no byte left yields 0 and sets atEnd().

#include "graphics/ResourceName.h"

#include <cstdint>
#include <memory>
#include <span>

namespace velsker {

class DataStream {
public:
    DataStream() = default;
    virtual ~DataStream();
    DataStream(const DataStream&) = delete;
    DataStream& operator=(const DataStream&) = delete;

    // Attaches to the named data: while the resource pack holds bytes, the
    // pack entry of that name; otherwise the built-in RCDATA resource with
    // that identifier, or the file with that name. False leaves it closed.
    bool open(const ResourceName& name);

    // Attaches to bytes the caller keeps alive (borrowed, never freed).
    void openMemory(std::span<const std::uint8_t> bytes);

    // Reads a whole file into an owned buffer. False leaves it closed.
    bool openFile(const std::string& path);

    void close();
    void rewind();

    std::uint32_t size() const { return size_; }
    std::uint32_t position() const { return position_; }
    std::uint32_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }
    bool atEnd() const { return atEnd_; }
    bool borrowed() const { return borrowed_; }
    bool isOpen() const { return bytes_ != nullptr; }

    // The bytes from the read position to the end; null while closed.
    const std::uint8_t* dataAtPosition() const { return bytes_ ? bytes_ + position_ : nullptr; }
    std::span<const std::uint8_t> remainingBytes() const { return {dataAtPosition(), remaining()}; }
    std::span<const std::uint8_t> allBytes() const { return {bytes_, size_}; }

    // Moves the read position; both stop at the end of the data.
    void skip(std::uint32_t count);
    void seek(std::uint32_t position);

    std::uint8_t readU8();
    std::uint16_t readU16BE();
    std::uint16_t readU16LE();
    std::uint32_t readU32LE();

    // True, and the position moved past the text and its NUL, when the bytes
    // at the position are exactly text followed by a NUL.
    bool matchString(const char* text);

    void appendU8(std::uint8_t byte);
    void appendBytes(const std::uint8_t* bytes, std::size_t count);

    // The one pack that, while it holds bytes, replaces resources and files
    // for every open. The program never fills it.
    static DataStream& resourcePack();

private:
    friend bool lookupPackEntry(const DataStream& pack, const std::string& name, DataStream& out);

    void release();
    // Moves past a number just read; one cut off by the end sets atEnd().
    void advance(std::uint32_t count);

    const std::uint8_t* bytes_ = nullptr;
    std::unique_ptr<std::uint8_t[]> owned_;
    std::uint32_t size_ = 0;
    std::uint32_t position_ = 0;
    std::uint32_t capacity_ = 0;
    bool atEnd_ = true;
    bool borrowed_ = true;
};

// Looks name up in pack, a run of stored ZIP local file headers; on success
// out holds a copy of the entry's bytes. The pack's own read position is not
// used or changed.
bool lookupPackEntry(const DataStream& pack, const std::string& name, DataStream& out);

} // namespace velsker
