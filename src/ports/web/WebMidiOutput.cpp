#include "ports/web/WebMidiOutput.h"

#include <emscripten.h>

#include <algorithm>

namespace velsker {

namespace {

// What the page's synthesiser is doing.
enum SynthState : int { Loading = 0, Ready = 1, Failed = 2 };

// clang-format off
EM_JS(int, velsker_synth_state, (), {
    return Module.velskerAudio.synthState();
});
EM_JS(void, velsker_synth_message, (int status, int first, int second), {
    Module.velskerAudio.message(status, first, second);
});
EM_JS(void, velsker_synth_render, (float* stereo, int frames), {
    Module.velskerAudio.render(stereo, frames);
});
EM_JS(void, velsker_synth_all_notes_off, (), {
    Module.velskerAudio.allNotesOff();
});
// clang-format on

} // namespace

WebMidiOutput::~WebMidiOutput()
{
    close();
}

void WebMidiOutput::setRate(int rate)
{
    rate_ = rate;
    schedule_.setRate(rate);
}

bool WebMidiOutput::pending() const
{
    // The synthesiser needs the audio's rate, so it starts after the audio.
    return velsker_synth_state() == Loading;
}

bool WebMidiOutput::open(MidiStreamClient& client)
{
    if (rate_ == 0 || velsker_synth_state() != Ready)
        return false;
    client_ = &client;
    opened_ = true;
    schedule_.reset();
    return true;
}

bool WebMidiOutput::setTimeDivision(std::uint16_t division)
{
    return opened_ && schedule_.setTimeDivision(division);
}

void WebMidiOutput::queue(std::span<const StreamEvent> block)
{
    if (opened_)
        schedule_.queue(block);
}

void WebMidiOutput::restart()
{
    if (opened_)
        schedule_.restart();
}

bool WebMidiOutput::silence()
{
    const bool hadBlock = schedule_.drop();
    velsker_synth_all_notes_off();
    return hadBlock;
}

void WebMidiOutput::stop()
{
    if (!opened_)
        return;
    // The dropped block counts as done, as a stopped stream returns its
    // buffers; a client that has stopped queues nothing.
    if (silence() && client_)
        client_->blockDone();
}

void WebMidiOutput::close()
{
    if (!opened_)
        return;
    silence();
    opened_ = false;
    client_ = nullptr;
}

void WebMidiOutput::message(int status, int first, int second)
{
    velsker_synth_message(status, first, second);
}

void WebMidiOutput::renderFrames(float* stereo, int frames)
{
    if (frames > 0)
        velsker_synth_render(stereo, frames);
}

void WebMidiOutput::render(float* stereo, int frames, bool replace)
{
    // The music comes first in the mix and always writes its frames.
    static_cast<void>(replace);
    if (!opened_) {
        std::fill(stereo, stereo + 2 * frames, 0.0f);
        return;
    }
    schedule_.render(stereo, frames, *this, client_);
}

} // namespace velsker
