/*
 * Turns queued blocks of stream events into calls on a synthesiser. render alternates between
 * rendering the frames up to the next event and dispatching that event, carrying the fraction of a
 * frame over. A block enters through an atomic slot and keeps it until its last event is played,
 * so queue turns a second block away meanwhile. The events are read in place: their memory must
 * stay valid until blockDone or drop. Nothing is dispatched before both setTimeDivision and
 * restart.
 */
#include "audio/StreamScheduler.h"

#include <algorithm>

namespace velsker {

namespace {

constexpr std::uint32_t DefaultTempo = 500000; // microseconds per quarter note
// A block that takes no time may be followed by the next within the same
// render call only this often, so a tune whose events all fall on one
// tick cannot hold the rendering thread.
constexpr int ZeroLengthBlocksPerRender = 8;

} // namespace

void StreamScheduler::reset()
{
    playing_ = false;
    queuedData_ = nullptr;
    block_ = nullptr;
    division_ = 0;
    samplesPerTick_ = 0.0;
}

bool StreamScheduler::setTimeDivision(std::uint16_t division)
{
    // Ticks per quarter note only; SMPTE divisions have the top bit set.
    if (division == 0 || (division & 0x8000) != 0)
        return false;
    division_ = division;
    // The default tempo holds until a tempo event. At 44100 Hz and 480 ticks per quarter note this
    // is 0.5 * 44100 / 480 = 45.9375 samples per tick. The rate must be set before.
    samplesPerTick_ = static_cast<double>(DefaultTempo) * 1e-6 * rate_ / division;
    return true;
}

void StreamScheduler::queue(std::span<const StreamEvent> block)
{
    if (block.empty() || queuedData_.load(std::memory_order_acquire) != nullptr)
        return;
    queuedSize_.store(block.size(), std::memory_order_relaxed);
    // The release store comes last: render's acquire load of the pointer then also sees the size.
    queuedData_.store(block.data(), std::memory_order_release);
}

bool StreamScheduler::drop()
{
    const bool hadBlock = block_ != nullptr || queuedData_.load() != nullptr;
    // The division and the last tempo survive a drop; only reset clears them.
    playing_ = false;
    block_ = nullptr;
    next_ = 0;
    timed_ = false;
    untilNext_ = 0.0;
    queuedData_ = nullptr;
    return hadBlock;
}

void StreamScheduler::dispatch(std::uint32_t event, StreamSynth& synth)
{
    if ((event >> StreamEventKindShift) == StreamEventTempo) {
        const std::uint32_t tempo = event & 0xFFFFFF;
        const std::uint16_t division = division_.load(std::memory_order_relaxed);
        // A zero tempo would make samplesPerTick_ zero, and render would then never reach a later
        // tempo event.
        if (tempo != 0 && division != 0)
            samplesPerTick_ = static_cast<double>(tempo) * 1e-6 * rate_ / division;
        return;
    }
    // Other kinds are skipped, but render has already let their delta pass.
    if ((event >> StreamEventKindShift) != 0)
        return;
    synth.message(
        static_cast<int>(event & 0xFF), static_cast<int>((event >> 8) & 0x7F), static_cast<int>((event >> 16) & 0x7F));
}

void StreamScheduler::render(float* stereo, int frames, StreamSynth& synth, MidiStreamClient* client)
{
    int done = 0;
    int zeroLengthBlocks = 0;
    while (done < frames) {
        if (!playing_.load(std::memory_order_acquire) || samplesPerTick_ <= 0.0) {
            synth.renderFrames(stereo + 2 * done, frames - done);
            return;
        }
        if (!block_) {
            block_ = queuedData_.load(std::memory_order_acquire);
            if (!block_) {
                synth.renderFrames(stereo + 2 * done, frames - done);
                return;
            }
            blockSize_ = queuedSize_.load(std::memory_order_relaxed);
            next_ = 0;
            timed_ = false;
            blockSamples_ = 0;
        }
        if (next_ == blockSize_) {
            const bool tookNoTime = blockSamples_ == 0;
            block_ = nullptr;
            // The slot is freed before the client is told, so that blockDone can queue the next
            // block; the other order would refuse it.
            queuedData_.store(nullptr, std::memory_order_release);
            if (client)
                client->blockDone();
            if (tookNoTime && ++zeroLengthBlocks >= ZeroLengthBlocksPerRender) {
                synth.renderFrames(stereo + 2 * done, frames - done);
                return;
            }
            continue;
        }
        if (!timed_) {
            // Adding keeps the fraction left over: one tick of 45.9375 samples renders 45 frames,
            // and the next starts from 0.9375, reaches 46.875 and renders 46.
            untilNext_ += block_[next_].delta * samplesPerTick_;
            timed_ = true;
        }
        if (untilNext_ >= 1.0) {
            // At least one frame, at most what the buffer has left; the rest of the wait stays in
            // untilNext_ for the next call.
            const int run = static_cast<int>(std::min(untilNext_, static_cast<double>(frames - done)));
            synth.renderFrames(stereo + 2 * done, run);
            untilNext_ -= run;
            done += run;
            blockSamples_ += static_cast<std::uint64_t>(run);
            continue;
        }
        dispatch(block_[next_].event, synth);
        ++next_;
        timed_ = false;
    }
}

} // namespace velsker
