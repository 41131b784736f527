#pragma once
// The commands that menu items, on-screen buttons and the game leave in the
// window's mailbox. 0 (the blank button) and 65535 (the blank menu item)
// and every other value do nothing. The View menu's scales deliver
// MenuBar::scaleCommand(1) to (8), 40101 to 40108.

#include <cstdint>

namespace velsker::CommandId {

inline constexpr std::uint16_t NewGame = 40001;
inline constexpr std::uint16_t GameRules = 40002;
inline constexpr std::uint16_t CompetitionRules = 40004;
inline constexpr std::uint16_t AboutVembo = 40006;
inline constexpr std::uint16_t Register = 40007;
inline constexpr std::uint16_t ClientSite = 40009;
inline constexpr std::uint16_t VemboSite = 40010;
inline constexpr std::uint16_t Quit = 40024;
inline constexpr std::uint16_t English = 40025;
inline constexpr std::uint16_t German = 40026;
inline constexpr std::uint16_t Start = 40028;
inline constexpr std::uint16_t CompetitionInfo = 40030;
inline constexpr std::uint16_t SendGame = 40031;
inline constexpr std::uint16_t MusicOn = 40032;
inline constexpr std::uint16_t MusicOff = 40033;
inline constexpr std::uint16_t EffectsOn = 40034;
inline constexpr std::uint16_t EffectsOff = 40035;
inline constexpr std::uint16_t HighScores = 40036;

} // namespace velsker::CommandId
