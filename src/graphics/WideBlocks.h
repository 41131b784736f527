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

// Draws rows of a source through its row spans of 32 or 64 pixels (see
// RunTable); destination points at the pixel where the source's top-left
// pixel lands.
void blitBlocks32(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t width, std::int32_t rows, const RowSpan* spans);
void blitBlocks64(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t width, std::int32_t rows, const RowSpan* spans);

// Copies every pixel that is not 253 of rows of n pixels, with 64-pixel
// blocks; only where widestBlock() is 64.
void blitKeyedRows64(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t n, std::int32_t rows);

// Copies rows of n pixels, with 64-pixel blocks; only where widestBlock()
// is 64.
void copyRows64(std::uint8_t* destination, std::int32_t destinationPitch, const std::uint8_t* source,
    std::int32_t sourcePitch, std::int32_t n, std::int32_t rows);

} // namespace velsker
