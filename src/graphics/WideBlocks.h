#pragma once
// Drawing with 32- and 64-pixel blocks, on processors that have 32-byte
// vectors or 64-byte vectors with byte masks. Only the functions here are
// compiled for those instructions, and they are called only where the
// processor has them.

#include "graphics/RunTable.h"

#include <cstdint>

namespace velsker {

// The widest block this processor draws: 64, 32 or 16 pixels.
std::int32_t widestBlock();

// Draws rows of a source through its run table's compiled form (see
// RunTable): its row windows with 32-pixel blocks, or its row spans with
// 64-pixel blocks. destination points at the pixel where the source's
// top-left pixel lands.
void blitWindows32(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t rows, const RowWindow* windows);
void blitBlocks64(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t width, std::int32_t rows, const RowSpan* spans);

// Copies every pixel that is not 253 of rows of n pixels, with 64-pixel
// blocks; only where widestBlock() is 64.
void blitKeyedRows64(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t n, std::int32_t rows);

// Copies rows of n >= 32 pixels with 32-pixel blocks; only where
// widestBlock() is at least 32.
void copyRows32(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t n, std::int32_t rows);

// Copies rows of n pixels, with 64-pixel blocks; only where widestBlock()
// is 64.
void copyRows64(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t n, std::int32_t rows);

} // namespace velsker
