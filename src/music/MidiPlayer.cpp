#include "music/MidiPlayer.h"

#include "music/MidiFileReader.h"

#include <algorithm>

namespace velsker {

namespace {

// A division with bit 15 set counts frames per second (SMPTE), which the
// stream's ticks per quarter note cannot express.
constexpr std::uint16_t SmpteDivision = 0x8000;

} // namespace

MidiPlayer::MidiPlayer(MidiOutput& output)
    : output_(output)
{
}

MidiPlayer::~MidiPlayer()
{
    stop();
}

void MidiPlayer::load(std::span<const std::uint8_t> file)
{
    if (state() == State::Unusable)
        return;
    // The buffers point into the events, which are about to change.
    stop();
    events_.clear();
    buffers_.clear();
    state_.store(State::Unusable, std::memory_order_release);

    auto tune = MidiFileReader::read(file);
    timeDivision_ = tune.timeDivision;
    events_ = std::move(tune.events);
    if (events_.empty() || timeDivision_ == 0 || (timeDivision_ & SmpteDivision))
        return;
    // A tune with every event on tick 0 would be queued again and again
    // without any time passing.
    if (std::all_of(events_.begin(), events_.end(), [](const StreamEvent& e) { return e.delta == 0; }))
        return;
    state_.store(State::Ready, std::memory_order_release);
}

void MidiPlayer::play()
{
    const State current = state();
    if (current != State::Ready && current != State::Stopped)
        return;
    // Try again next frame, once the output can tell whether it opens.
    if (output_.pending())
        return;

    state_.store(State::Playing, std::memory_order_release);
    if (!output_.open(*this) || !output_.setTimeDivision(timeDivision_)) {
        state_.store(State::Unusable, std::memory_order_release);
        return;
    }
    makeBuffers();
    nextBuffer_ = 0;
    // As if a buffer had been played: queues buffer 0.
    blockDone();
    output_.restart();
}

void MidiPlayer::stop()
{
    const State current = state();
    if (current == State::Playing)
        state_.store(State::Stopped, std::memory_order_release);
    else if (current != State::Unusable)
        return;
    // The block the stop reports done finds the state no longer Playing.
    output_.stop();
    buffers_.clear();
    output_.close();
}

void MidiPlayer::blockDone()
{
    if (state() != State::Playing)
        return;
    output_.queue(buffers_[nextBuffer_]);
    if (++nextBuffer_ == buffers_.size())
        nextBuffer_ = 0;
}

void MidiPlayer::makeBuffers()
{
    buffers_.clear();
    const std::span<const StreamEvent> all(events_);
    for (std::size_t first = 0; first < all.size(); first += EventsPerBuffer)
        buffers_.push_back(all.subspan(first, std::min(EventsPerBuffer, all.size() - first)));
}

} // namespace velsker
