#include "graphics/WideBlocks.h"

#include "graphics/Image.h"

#include <algorithm>
#include <cstdlib>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VELSKER_WIDE_BLOCKS 1
#endif

namespace velsker {

#if defined(VELSKER_WIDE_BLOCKS)

std::int32_t widestBlock()
{
    static const std::int32_t widest = [] {
        const std::int32_t best = __builtin_cpu_supports("avx512bw") ? 64 : __builtin_cpu_supports("avx2") ? 32 : 16;
        // VELSKER_MAX_BLOCK=16 or 32 holds the blitter to narrower vectors,
        // to measure what processors without the wider ones get.
        const char* cap = std::getenv("VELSKER_MAX_BLOCK");
        const std::int32_t limit = cap ? std::atoi(cap) : 64;
        return limit == 16 || limit == 32 ? std::min(best, limit) : best;
    }();
    return widest;
}

// The 16-pixel windows' walk in Blitter.cpp with 32-byte vectors: each
// row's window drawn in 32-pixel blocks from its left end, the last block
// ending where the window ends. That block is read before the one it
// overlaps is written (see spans::keyed).
__attribute__((target("avx2"))) void blitWindows32(std::uint8_t* destination, std::int32_t destinationPitch,
    const std::uint8_t* source, std::int32_t sourcePitch, std::int32_t rows, const RowWindow* windows)
{
    constexpr std::int32_t B = 32;
    const __m256i key = _mm256_set1_epi8(static_cast<char>(TransparentIndex));
// Lambdas would not take the function's instruction set, so this is spelt
// out: the 32 source pixels at offset o of the window, except where they
// are 253.
#define VELSKER_KEYED(o)                                                                                               \
    _mm256_blendv_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + (o))),                                  \
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + (o))),                                                 \
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + (o))), key))
    for (std::int32_t r = 0; r < rows; ++r, destination += destinationPitch, source += sourcePitch) {
        const RowWindow window = windows[r];
        if (window.length == 0)
            continue;
        std::uint8_t* d = destination + window.left;
        const std::uint8_t* s = source + window.left;
        const std::int32_t n = window.length;
        const __m256i last = VELSKER_KEYED(n - B);
        for (std::int32_t i = 0; i + B < n; i += B)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), VELSKER_KEYED(i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - B), last);
    }
#undef VELSKER_KEYED
}

// Rows of at least 32 pixels in 32-byte vectors, the last one ending where
// the row ends.
__attribute__((target("avx2"))) void copyRows32(std::uint8_t* destination, std::int32_t destinationPitch,
    const std::uint8_t* source, std::int32_t sourcePitch, std::int32_t n, std::int32_t rows)
{
    constexpr std::int32_t B = 32;
    for (std::int32_t r = 0; r < rows; ++r, destination += destinationPitch, source += sourcePitch) {
        const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + n - B));
        for (std::int32_t i = 0; i + B < n; i += B)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + n - B), last);
    }
}

// With byte masks the opaque pixels are stored straight from the source:
// the destination is never read, and the last block of a row is cut to the
// row by its mask instead of overlapping the block before it.
__attribute__((target("avx512bw"))) void blitBlocks64(std::uint8_t* destination, std::int32_t destinationPitch,
    const std::uint8_t* source, std::int32_t sourcePitch, std::int32_t width, std::int32_t rows, const RowSpan* spans)
{
    constexpr std::int32_t B = 64;
    const __m512i key = _mm512_set1_epi8(static_cast<char>(TransparentIndex));
    const std::int32_t fullBlocks = width / B;
    const __mmask64 lastMask = (width % B) != 0 ? (~__mmask64{0} >> (B - width % B)) : ~__mmask64{0};
    for (std::int32_t r = 0; r < rows; ++r, destination += destinationPitch, source += sourcePitch) {
        const RowSpan span = spans[r];
        for (std::int32_t b = span.first; b < span.end; ++b) {
            const __mmask64 inRow = b < fullBlocks ? ~__mmask64{0} : lastMask;
            const __m512i src = _mm512_maskz_loadu_epi8(inRow, source + b * B);
            _mm512_mask_storeu_epi8(destination + b * B, _mm512_mask_cmpneq_epi8_mask(inRow, src, key), src);
        }
    }
}

__attribute__((target("avx512bw"))) void blitKeyedRows64(std::uint8_t* destination, std::int32_t destinationPitch,
    const std::uint8_t* source, std::int32_t sourcePitch, std::int32_t n, std::int32_t rows)
{
    constexpr std::int32_t B = 64;
    const __m512i key = _mm512_set1_epi8(static_cast<char>(TransparentIndex));
    const __mmask64 lastMask = (n % B) != 0 ? (~__mmask64{0} >> (B - n % B)) : ~__mmask64{0};
    for (std::int32_t r = 0; r < rows; ++r, destination += destinationPitch, source += sourcePitch) {
        for (std::int32_t i = 0; i < n; i += B) {
            const __mmask64 inRow = n - i >= B ? ~__mmask64{0} : lastMask;
            const __m512i src = _mm512_maskz_loadu_epi8(inRow, source + i);
            _mm512_mask_storeu_epi8(destination + i, _mm512_mask_cmpneq_epi8_mask(inRow, src, key), src);
        }
    }
}

__attribute__((target("avx512bw"))) void copyRows64(std::uint8_t* destination, std::int32_t destinationPitch,
    const std::uint8_t* source, std::int32_t sourcePitch, std::int32_t n, std::int32_t rows)
{
    constexpr std::int32_t B = 64;
    const __mmask64 lastMask = (n % B) != 0 ? (~__mmask64{0} >> (B - n % B)) : ~__mmask64{0};
    for (std::int32_t r = 0; r < rows; ++r, destination += destinationPitch, source += sourcePitch) {
        std::int32_t i = 0;
        for (; i + B <= n; i += B)
            _mm512_storeu_si512(destination + i, _mm512_loadu_si512(source + i));
        if (i < n)
            _mm512_mask_storeu_epi8(destination + i, lastMask, _mm512_maskz_loadu_epi8(lastMask, source + i));
    }
}

#else

std::int32_t widestBlock()
{
    return 16;
}

// Never called: run tables are compiled for wider blocks only where
// widestBlock() says the processor has them.
void blitWindows32(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t, std::int32_t, const RowWindow*) {}
void blitBlocks64(
    std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t, const RowSpan*)
{
}
void blitKeyedRows64(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t) {}
void copyRows32(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t) {}
void copyRows64(std::uint8_t*, std::int32_t, const std::uint8_t*, std::int32_t, std::int32_t, std::int32_t) {}

#endif

} // namespace velsker
