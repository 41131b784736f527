#pragma once
// The present path's colour lookup: a frame's 8-bit indices turned into
// 32-bit colours through a 256-entry table.

#include "platform/WindowHost.h"

#include <QRgb>

#include <array>
#include <cstddef>

namespace velsker {

// Writes the frame's width x height colours to out, row after row, stride
// colours apart.
void indexedToRgb(const PresentedFrame& frame, const std::array<QRgb, 256>& colours, QRgb* out, std::size_t stride);

} // namespace velsker
