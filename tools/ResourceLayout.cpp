/*
 * Walks hgf/rle data from front to back and records what it finds, keeping faults as text instead
 * of stopping with an error. The entry point fixes where the first frame starts, then has each
 * frame read at a running offset. A frame's measured length moves that offset to the next one, so
 * the walk ends at the first frame whose length cannot be relied on.
 */
#include "ResourceLayout.h"

#include "graphics/HgfFormat.h"
#include "platform/ByteOrder.h"

#include <cstring>

namespace velsker::tools {

namespace {

bool startsWithTag(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= hgf::TagSize && std::memcmp(bytes.data(), hgf::Tag, hgf::TagSize) == 0;
}

FrameReport readFrame(std::span<const std::uint8_t> bytes, std::uint32_t offset)
{
    // The offset must not lie past the end of the data, or subspan is undefined. A tag cut off
    // before a full header also comes back as tagFound false, with length 0.
    FrameReport frame;
    frame.offset = offset;
    const auto rest = bytes.subspan(offset);
    if (!startsWithTag(rest) || rest.size() < hgf::HeaderSize + 1)
        return frame;
    frame.tagFound = true;
    frame.width = byteorder::loadU16BE(rest, 8);
    frame.height = byteorder::loadU16BE(rest, 10);
    frame.escape = rest[12];
    const std::uint64_t total = static_cast<std::uint64_t>(frame.width) * frame.height;
    const auto codes = rest.subspan(hgf::HeaderSize);
    frame.tooLarge = total > hgf::MaxPixels;
    // Both tests come before the resize, so a header claiming more pixels than its codes could
    // give costs no memory. Such a frame stays incomplete.
    if (frame.tooLarge || total > hgf::maxPixelsFrom(codes.size())) {
        frame.length = hgf::HeaderSize;
        return frame;
    }
    frame.pixels.resize(static_cast<std::size_t>(total));
    const hgf::DecodeResult result = hgf::decode(codes, frame.pixels);
    frame.length = hgf::HeaderSize + result.consumed;
    frame.complete = result.produced == total;
    frame.runCut = result.runCut;
    return frame;
}

} // namespace

Form guessForm(std::span<const std::uint8_t> bytes)
{
    return startsWithTag(bytes) ? Form::Single : Form::FrameSet;
}

ResourceReport inspect(std::span<const std::uint8_t> bytes, Form form)
{
    ResourceReport report;
    report.form = form;
    report.size = static_cast<std::uint32_t>(bytes.size());
    std::uint32_t offset = 0;
    if (form == Form::FrameSet) {
        if (bytes.size() < 2) {
            report.problem = "too short for a frame count";
            return report;
        }
        report.declaredFrames = byteorder::loadU16BE(bytes, 0);
        offset = 2;
    }
    // A single image keeps the default count of 1, so it takes one pass from byte 0.
    for (std::uint32_t i = 0; i < report.declaredFrames; ++i) {
        FrameReport frame = readFrame(bytes, offset);
        // A cut run does not stop the walk, because the frame's pixels are all there.
        const bool good = frame.tagFound && frame.complete;
        if (report.problem.empty()) {
            if (!frame.tagFound)
                report.problem = "frame " + std::to_string(i) + " has no hgf/rle tag at byte " + std::to_string(offset);
            else if (frame.tooLarge)
                report.problem = "frame " + std::to_string(i) + " is " + std::to_string(frame.width) + "x" +
                    std::to_string(frame.height) + ", more than the " + std::to_string(hgf::MaxPixels) +
                    " pixels a frame may have";
            else if (!frame.complete)
                report.problem = "frame " + std::to_string(i) + " ends before its pixels are complete";
            else if (frame.runCut)
                report.problem = "frame " + std::to_string(i) + " has a run that overshoots its last pixel";
        }
        offset += frame.length;
        report.frames.push_back(std::move(frame));
        // The faulty frame is already stored, so the report shows where reading stopped.
        if (!good)
            break;
    }
    report.framesAdjoin = report.problem.empty() && offset == bytes.size();
    if (report.problem.empty() && offset != bytes.size())
        report.problem = std::to_string(bytes.size() - offset) + " bytes follow the last frame";
    return report;
}

} // namespace velsker::tools
