#pragma once
// The game's control of the looping tune: the tune handed over once, then
// played or stopped every frame. The tune players (the MIDI player, the
// null one) sit behind it, so the game links none of them.

#include <cstdint>
#include <span>

namespace velsker {

// The looping tune player.
class MusicControl {
public:
    virtual ~MusicControl() = default;
    // The tune's file bytes, handed over once while the game is built; they
    // are valid only during the call. Players that parse nothing ignore it.
    virtual void load(std::span<const std::uint8_t> tune) { static_cast<void>(tune); }
    // Called every frame while music is wanted: starts or keeps playing.
    virtual void play() = 0;
    // Called every frame while music is not wanted.
    virtual void stop() = 0;
};

} // namespace velsker
