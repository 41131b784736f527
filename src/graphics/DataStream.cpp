/*
 * Keeps one read position over a block of bytes that is either borrowed or held in owned_.
 * Whichever source open() settles on, the readers go through bytes_, size_ and position_ alone.
 * The multi-byte readers load from the remaining bytes first and then let advance() move the
 * position and note a cut-off number. Appending writes at that same position and turns a borrowed
 * block into an owned copy.
 */
#include "graphics/DataStream.h"

#include "platform/ByteOrder.h"
#include "platform/ResourceTable.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>

namespace velsker {

namespace {

constexpr std::uint32_t AppendStep = 100;

} // namespace

DataStream::~DataStream()
{
    close();
}

DataStream& DataStream::resourcePack()
{
    static DataStream pack;
    return pack;
}

// Leaves position_ and atEnd_ stale, so a caller that keeps the stream follows up with close(),
// rewind() or new values.
void DataStream::release()
{
    owned_.reset();
    bytes_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    borrowed_ = true;
}

void DataStream::close()
{
    release();
    position_ = 0;
    atEnd_ = true;
}

void DataStream::rewind()
{
    position_ = 0;
    atEnd_ = size_ == 0;
}

bool DataStream::open(const ResourceName& name)
{
    DataStream& pack = resourcePack();
    // The pack itself is excluded, so opening it reads a resource or file instead of searching its
    // own bytes. While the pack holds bytes, a name it lacks fails outright, with no fallback to
    // resources or files.
    if (this != &pack && pack.size() != 0) {
        DataStream entry;
        if (!lookupPackEntry(pack, name.packName(), entry)) {
            close();
            return false;
        }
        close();
        owned_ = std::move(entry.owned_);
        bytes_ = owned_.get();
        size_ = entry.size_;
        capacity_ = entry.capacity_;
        borrowed_ = !owned_; // an empty entry leaves no bytes
        // The buffer has changed hands, so entry drops its pointer to it.
        entry.release();
        rewind();
        return true;
    }

    if (name.isId()) {
        const EmbeddedResource* resource = findEmbeddedResource(ResourceType::RcData, name.id());
        if (!resource || !resource->data) {
            close();
            return false;
        }
        openMemory(resource->bytes());
        return true;
    }
    return openFile(name.text());
}

void DataStream::openMemory(std::span<const std::uint8_t> bytes)
{
    release();
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        bytes = bytes.first(std::numeric_limits<std::uint32_t>::max());
    // An empty block becomes a null pointer, which makes isOpen() false.
    bytes_ = bytes.empty() ? nullptr : bytes.data();
    size_ = bytes_ ? static_cast<std::uint32_t>(bytes.size()) : 0;
    borrowed_ = true;
    rewind();
}

bool DataStream::openFile(const std::string& path)
{
    close();
    if (path.empty())
        return false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;

    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    // A length of 0 fails here, so an empty file does not open.
    ok = ok && length > 0 && static_cast<unsigned long>(length) <= std::numeric_limits<std::uint32_t>::max() &&
        std::fseek(file, 0, SEEK_SET) == 0;

    std::unique_ptr<std::uint8_t[]> buffer;
    if (ok) {
        // A failed allocation gives null and ends in a false return instead of an exception.
        buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(length)]);
        ok = buffer &&
            std::fread(buffer.get(), 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
    }
    // fclose stands first so that the file is closed even when an earlier step failed.
    ok = (std::fclose(file) == 0) && ok;
    if (!ok)
        return false;

    owned_ = std::move(buffer);
    bytes_ = owned_.get();
    size_ = static_cast<std::uint32_t>(length);
    capacity_ = size_;
    borrowed_ = false;
    rewind();
    return true;
}

void DataStream::skip(std::uint32_t count)
{
    // Comparing with remaining() before adding keeps the sum from wrapping for a huge count.
    position_ += count < remaining() ? count : remaining();
}

void DataStream::seek(std::uint32_t position)
{
    position_ = position < size_ ? position : size_;
}

std::uint8_t DataStream::readU8()
{
    // Taking the last byte does not set atEnd_; only the next read does.
    if (position_ < size_)
        return bytes_[position_++];
    atEnd_ = true;
    return 0;
}

std::uint16_t DataStream::readU16BE()
{
    const std::uint16_t value = byteorder::loadU16BE(remainingBytes(), 0);
    advance(2);
    return value;
}

std::uint16_t DataStream::readU16LE()
{
    const std::uint16_t value = byteorder::loadU16LE(remainingBytes(), 0);
    advance(2);
    return value;
}

std::uint32_t DataStream::readU32LE()
{
    const std::uint32_t value = byteorder::loadU32LE(remainingBytes(), 0);
    advance(4);
    return value;
}

void DataStream::advance(std::uint32_t count)
{
    // With one byte left, a two-byte read sets atEnd_ and stops at size_.
    if (count > remaining())
        atEnd_ = true;
    skip(count);
}

bool DataStream::matchString(const char* text)
{
    const std::size_t length = std::strlen(text) + 1; // the NUL takes part
    // The length test must come first, since memcmp would otherwise run past the data. A mismatch
    // changes neither position_ nor atEnd_.
    if (length > remaining() || std::memcmp(bytes_ + position_, text, length) != 0)
        return false;
    position_ += static_cast<std::uint32_t>(length);
    return true;
}

void DataStream::appendU8(std::uint8_t byte)
{
    appendBytes(&byte, 1);
}

void DataStream::appendBytes(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;
    // Summed in 64 bits, so an end beyond the 32-bit range is seen and the append dropped whole.
    const std::uint64_t end = static_cast<std::uint64_t>(position_) + count;
    if (end > std::numeric_limits<std::uint32_t>::max())
        return;
    if (end > capacity_ || borrowed_) {
        // Grows in steps of 100 bytes, all steps a call needs at once.
        // Borrowed bytes are never written: the first append copies them.
        const std::uint64_t base = borrowed_ ? size_ : capacity_;
        // From capacity 0, an append of 250 bytes takes (250 + 99) / 100 = 3 steps, giving 300.
        // Overwriting inside a borrowed block needs no room but still takes one step, because the
        // block must be copied.
        const std::uint64_t steps = end > base ? (end - base + AppendStep - 1) / AppendStep : 1;
        const std::uint64_t newCapacity = base + steps * AppendStep;
        if (newCapacity > std::numeric_limits<std::uint32_t>::max())
            return;
        // Within 32 bits, so it fits the size type of every target.
        std::unique_ptr<std::uint8_t[]> grown(new std::uint8_t[static_cast<std::size_t>(newCapacity)]);
        if (bytes_)
            std::memcpy(grown.get(), bytes_, size_);
        // Frees the previous owned buffer, so the old contents have to be copied before this.
        owned_ = std::move(grown);
        bytes_ = owned_.get();
        capacity_ = static_cast<std::uint32_t>(newCapacity);
        borrowed_ = false;
    }
    std::memcpy(owned_.get() + position_, bytes, count);
    position_ = static_cast<std::uint32_t>(end);
    // Overwriting earlier bytes leaves size_ alone; it grows only when the write passes the old
    // end.
    if (position_ > size_)
        size_ = position_;
}

} // namespace velsker
