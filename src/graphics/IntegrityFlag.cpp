/*
 * Keeps one bool that stays raised until cleared; constinit sets it before any dynamic
 * initialisation runs.
 */
#include "graphics/IntegrityFlag.h"

namespace velsker {

namespace {
constinit bool IntegrityFlagRaised = false;
} // namespace

bool integrityFlag()
{
    return IntegrityFlagRaised;
}

void raiseIntegrityFlag()
{
    IntegrityFlagRaised = true;
}

void clearIntegrityFlag()
{
    IntegrityFlagRaised = false;
}

} // namespace velsker
