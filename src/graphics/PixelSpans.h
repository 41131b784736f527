#pragma once
// The two inner loops of the blitter: copying a span of pixels, and copying
// only the pixels of a span that are not transparent. Both are written for
// the short spans that sprites are made of: no call per span, whole 16-byte
// vectors where the span allows, and overlapping vectors at the ends.

#include "graphics/Image.h"

#include <cstdint>
#include <cstring>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define VELSKER_SPANS_WASM 1
#elif defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VELSKER_SPANS_SSE2 1
#elif defined(__ARM_NEON) || defined(__aarch64__)
#include <arm_neon.h>
#define VELSKER_SPANS_NEON 1
#endif

namespace velsker::spans {

// Sixteen pixels in a register, where the platform has them.
#if defined(VELSKER_SPANS_WASM)
using Block = v128_t;
inline Block load16(const std::uint8_t* p)
{
    return wasm_v128_load(p);
}
inline void store16(std::uint8_t* p, Block b)
{
    wasm_v128_store(p, b);
}
// The source pixels, except where they are 253: there the destination's.
inline Block keyed16(Block src, Block dst)
{
    return wasm_v128_bitselect(
        dst, src, wasm_i8x16_eq(src, wasm_i8x16_splat(static_cast<std::int8_t>(TransparentIndex))));
}
#elif defined(VELSKER_SPANS_SSE2)
using Block = __m128i;
inline Block load16(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store16(std::uint8_t* p, Block b)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), b);
}
// The source pixels, except where they are 253: there the destination's.
inline Block keyed16(Block src, Block dst)
{
    const __m128i clear = _mm_cmpeq_epi8(src, _mm_set1_epi8(static_cast<char>(TransparentIndex)));
    return _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, src));
}
#elif defined(VELSKER_SPANS_NEON)
using Block = uint8x16_t;
inline Block load16(const std::uint8_t* p)
{
    return vld1q_u8(p);
}
inline void store16(std::uint8_t* p, Block b)
{
    vst1q_u8(p, b);
}
inline Block keyed16(Block src, Block dst)
{
    return vbslq_u8(vceqq_u8(src, vdupq_n_u8(TransparentIndex)), dst, src);
}
#else
struct Block {
    std::uint8_t bytes[16];
};
inline Block load16(const std::uint8_t* p)
{
    Block b;
    std::memcpy(b.bytes, p, 16);
    return b;
}
inline void store16(std::uint8_t* p, Block b)
{
    std::memcpy(p, b.bytes, 16);
}
inline Block keyed16(Block src, Block dst)
{
    for (int i = 0; i < 16; ++i)
        src.bytes[i] = src.bytes[i] == TransparentIndex ? dst.bytes[i] : src.bytes[i];
    return src;
}
#endif

#if defined(VELSKER_SPANS_WASM)
// n of at least 16 bytes as whole vectors, four at a time, the last one
// overlapping the one before: WebAssembly's memcpy is a plain loop of words.
inline void copyWide(std::uint8_t* d, const std::uint8_t* s, std::int32_t n)
{
    const Block tail = load16(s + n - 16);
    std::int32_t i = 0;
    for (; i + 64 < n; i += 64) {
        const Block a = load16(s + i), b = load16(s + i + 16), c = load16(s + i + 32), e = load16(s + i + 48);
        store16(d + i, a);
        store16(d + i + 16, b);
        store16(d + i + 32, c);
        store16(d + i + 48, e);
    }
    for (; i + 16 < n; i += 16) {
        store16(d + i, load16(s + i));
    }
    store16(d + n - 16, tail);
}
#endif

// Copies n bytes; the ranges do not overlap.
inline void copy(std::uint8_t* d, const std::uint8_t* s, std::int32_t n)
{
    if (n >= 32) {
#if defined(VELSKER_SPANS_WASM)
        copyWide(d, s, n);
#else
        std::memcpy(d, s, static_cast<std::size_t>(n));
#endif
    } else if (n >= 16) {
        std::uint8_t a[16], b[16];
        std::memcpy(a, s, 16);
        std::memcpy(b, s + n - 16, 16);
        std::memcpy(d, a, 16);
        std::memcpy(d + n - 16, b, 16);
    } else if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else {
        for (std::int32_t i = 0; i < n; ++i)
            d[i] = s[i];
    }
}

// Eight pixels as keyed16 does, with the bytes of one 64-bit word.
inline std::uint64_t keyed8(const std::uint8_t* s, const std::uint8_t* d)
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    std::uint64_t src, dst;
    std::memcpy(&src, s, 8);
    std::memcpy(&dst, d, 8);
    const std::uint64_t x = src ^ (Ones * TransparentIndex);
    // High bit of each byte set exactly where x has a zero byte.
    const std::uint64_t zero = ~(((x & Low7) + Low7) | x | Low7);
    const std::uint64_t clear = (zero >> 7) * 0xFF;
    return (dst & clear) | (src & ~clear);
}

// n of at least 16: every source pixel of the span that is not 253
// replaces the destination pixel, as keyed below does.
inline void keyedWide(std::uint8_t* d, const std::uint8_t* s, std::int32_t n)
{
    const Block tail = keyed16(load16(s + n - 16), load16(d + n - 16));
    for (std::int32_t i = 0; i + 16 < n; i += 16) {
        store16(d + i, keyed16(load16(s + i), load16(d + i)));
    }
    store16(d + n - 16, tail);
}

// Any n: every source pixel of the span that is not 253 replaces the
// destination pixel. The last 16 pixels, which may overlap the block before
// them, are read before anything is written: reading back freshly written
// bytes through a wider, shifted load stalls the processor.
inline void keyed(std::uint8_t* d, const std::uint8_t* s, std::int32_t n)
{
    if (n >= 16) {
        keyedWide(d, s, n);
    } else if (n >= 8) {
        const std::uint64_t head = keyed8(s, d);
        const std::uint64_t tail = keyed8(s + n - 8, d + n - 8);
        std::memcpy(d, &head, 8);
        std::memcpy(d + n - 8, &tail, 8);
    } else {
        for (std::int32_t i = 0; i < n; ++i)
            if (s[i] != TransparentIndex)
                d[i] = s[i];
    }
}

} // namespace velsker::spans
