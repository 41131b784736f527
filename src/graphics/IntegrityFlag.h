#pragma once
// One flag for the whole program, raised when a protected counter finds its
// value and its check copy disagree. A new game clears it; the score report
// carries it.

namespace velsker {

bool integrityFlag();
void raiseIntegrityFlag();
void clearIntegrityFlag();

} // namespace velsker
