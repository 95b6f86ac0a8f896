// Blending a solid colour through an 8-bit coverage into premultiplied ARGB
// pixels, rounded exactly as Qt's raster engine rounds its glyph blits, so that
// text stamped here is pixel for pixel the text QPainter would draw.
#pragma once

#include <cstdint>

// Whether the AVX2 blend is built; whether it runs, the processor tells.
#if defined(__GNUC__) && defined(__x86_64__)
#define STANDIN_WIDE_BLEND 1
#else
#define STANDIN_WIDE_BLEND 0
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if STANDIN_WIDE_BLEND
#include <immintrin.h>
#endif

namespace standin {

// Each byte of x times a / 255, rounded as the raster engine rounds it:
// t = x * a, then (t + t / 256 + 128) / 256, all four bytes at once.
inline uint32_t ScaleBytes(uint32_t x, uint32_t a) {
  constexpr uint64_t kLanes = 0x00ff00ff00ff00ffULL;
  uint64_t t = ((uint64_t{x} | (uint64_t{x} << 24)) & kLanes) * a;
  t = ((t + ((t >> 8) & kLanes) + 0x0080008000800080ULL) >> 8) & kLanes;
  return static_cast<uint32_t>(t) | static_cast<uint32_t>(t >> 24);
}

// Source over: `ink`, a premultiplied colour already scaled by its coverage,
// over what the pixel holds.
inline void BlendInk(uint32_t& pixel, uint32_t ink) {
  pixel = ink + ScaleBytes(pixel, 255 - (ink >> 24));
}

#if defined(__SSE2__)
// ScaleBytes for eight 16-bit lanes, `a` given as a * 257: for every pair of
// bytes, (2x * 257a) / 65536 halved and rounded up equals ScaleBytes' result.
inline __m128i ScaleWords(__m128i x, __m128i a257) {
  return _mm_avg_epu16(_mm_mulhi_epu16(_mm_add_epi16(x, x), a257), _mm_setzero_si128());
}

// The word holding each pixel's alpha, in all four words of the pixel.
inline __m128i SpreadAlpha(__m128i words) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, 0xff), 0xff);
}
#endif

// Glyph ink is blended in groups of this many neighbouring pixels.
constexpr int kGroupPixels = 8;

// BlendInk on a group.
inline void BlendInkGroup(uint32_t* pixels, const uint32_t* ink) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (int half = 0; half < kGroupPixels; half += 4) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink + half));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + half));
    // 255 less each byte; a byte b unpacked with itself is b * 257.
    const __m128i rest = _mm_xor_si128(source, _mm_set1_epi32(-1));
    const __m128i kept_low =
        ScaleWords(_mm_unpacklo_epi8(under, zero), SpreadAlpha(_mm_unpacklo_epi8(rest, rest)));
    const __m128i kept_high =
        ScaleWords(_mm_unpackhi_epi8(under, zero), SpreadAlpha(_mm_unpackhi_epi8(rest, rest)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + half),
                     _mm_add_epi32(source, _mm_packus_epi16(kept_low, kept_high)));
  }
#else
  for (int x = 0; x < kGroupPixels; ++x) BlendInk(pixels[x], ink[x]);
#endif
}

#if STANDIN_WIDE_BLEND
// ScaleWords for sixteen lanes.
__attribute__((target("avx2"))) inline __m256i ScaleWordsWide(__m256i x, __m256i a257) {
  return _mm256_avg_epu16(_mm256_mulhi_epu16(_mm256_add_epi16(x, x), a257), _mm256_setzero_si256());
}

// BlendInkGroup in one pass, for processors with AVX2. Each 128-bit lane is
// unpacked and packed again on its own, so pixels keep their places.
__attribute__((target("avx2"))) inline void BlendInkGroupWide(uint32_t* pixels,
                                                              const uint32_t* ink) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ink));
  const __m256i under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
  const __m256i rest = _mm256_xor_si256(source, _mm256_set1_epi32(-1));
  // Each word of a pixel gets that pixel's alpha byte twice: (255 - alpha) * 257.
  const __m256i spread_low = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3,
                                              3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7);
  const __m256i spread_high =
      _mm256_setr_epi8(11, 11, 11, 11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15, 11, 11, 11,
                       11, 11, 11, 11, 11, 15, 15, 15, 15, 15, 15, 15, 15);
  const __m256i kept_low =
      ScaleWordsWide(_mm256_unpacklo_epi8(under, zero), _mm256_shuffle_epi8(rest, spread_low));
  const __m256i kept_high =
      ScaleWordsWide(_mm256_unpackhi_epi8(under, zero), _mm256_shuffle_epi8(rest, spread_high));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels),
                      _mm256_add_epi32(source, _mm256_packus_epi16(kept_low, kept_high)));
}
#endif

}  // namespace standin
