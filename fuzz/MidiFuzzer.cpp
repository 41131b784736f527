// Reads an arbitrary file as the game's tune and plays it through a silent
// output for one round: the reader stays inside the data, stores only
// channel messages and tempo changes, never more than one event per two
// bytes, and the player's buffers cover the tune in slices of 100.
#include "music/MidiFileReader.h"
#include "music/MidiPlayer.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using velsker::StreamEvent;

class SilentOutput : public velsker::MidiOutput {
public:
    bool open(velsker::MidiStreamClient& client) override
    {
        client_ = &client;
        return true;
    }
    bool setTimeDivision(std::uint16_t) override { return true; }
    void queue(std::span<const StreamEvent> block) override { last = block; }
    void restart() override {}
    void stop() override {}
    void close() override { client_ = nullptr; }

    void finishBlock() { client_->blockDone(); }

    std::span<const StreamEvent> last;

private:
    velsker::MidiStreamClient* client_ = nullptr;
};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Each input reads as if it were the program's first.
    velsker::MidiFileReader::resetCarriedState();
    const auto tune = velsker::MidiFileReader::read({data, size});
    check(tune.events.size() <= size / 2);
    for (const StreamEvent& e : tune.events) {
        check(e.streamId == 0);
        const std::uint32_t kind = e.event >> velsker::StreamEventKindShift;
        const std::uint32_t status = e.event & 0xFF;
        check(kind == velsker::StreamEventTempo || (kind == 0 && status >= 0x80 && status < 0xF0));
    }

    velsker::MidiFileReader::resetCarriedState();
    SilentOutput output;
    velsker::MidiPlayer player(output);
    player.load({data, size});
    check(player.events().size() == tune.events.size());
    player.play();
    if (player.state() != velsker::MidiPlayer::State::Playing)
        return 0;
    // One round of the loop: every slice once, in order, then the first.
    const auto events = player.events();
    std::size_t covered = 0;
    for (const auto buffer : player.buffers()) {
        check(output.last.data() == events.data() + covered && output.last.size() == buffer.size());
        check(buffer.size() == velsker::MidiPlayer::EventsPerBuffer || covered + buffer.size() == events.size());
        covered += buffer.size();
        output.finishBlock();
    }
    check(covered == events.size() && output.last.data() == events.data());
    player.stop();
    check(player.state() == velsker::MidiPlayer::State::Stopped);
    return 0;
}
