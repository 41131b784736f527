// The empty table of built-in resources, for the copy of the resource tool
// that builds the real table.
#include "platform/ResourceTable.h"

namespace velsker {

std::span<const EmbeddedResource> embeddedResources()
{
    return {};
}

} // namespace velsker
