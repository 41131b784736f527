#pragma once
// The game's music control on the looping tune player: the game hands over
// the tune once and asks, every frame, for it to play or to stop.

#include "game/GameEnvironment.h"
#include "music/MidiPlayer.h"

namespace velsker {

class TuneMusic : public MusicControl {
public:
    // The output must outlive the music.
    explicit TuneMusic(MidiOutput& output)
        : player_(output)
    {
    }

    void load(std::span<const std::uint8_t> tune) override { player_.load(tune); }
    void play() override { player_.play(); }
    void stop() override { player_.stop(); }

    const MidiPlayer& player() const { return player_; }

private:
    MidiPlayer player_;
};

} // namespace velsker
