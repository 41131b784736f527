/*
 * Defines the shared state, starting with null pointers and no freeze.
 */
#include "game/GameGlobals.h"

namespace velsker {

Bartender* TheBartender = nullptr;
NumberDisplay* ScoreDisplay = nullptr;
int FreezeFlag = 0;
ProtectedCounter LevelStartTime;

} // namespace velsker
