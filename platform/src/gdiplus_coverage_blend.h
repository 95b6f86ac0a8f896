// Blending a solid colour through an 8-bit coverage into premultiplied ARGB
// pixels, rounded exactly as Qt's raster engine rounds its glyph blits, so that
// text stamped here is pixel for pixel the text QPainter would draw.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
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
// ScaleBytes for eight 16-bit lanes.
inline __m128i ScaleWords(__m128i x, __m128i a) {
  const __m128i t = _mm_mullo_epi16(x, a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)),
                        8);
}

// 255 less each pixel's alpha, in all four lanes of the pixel.
inline __m128i RestOf(__m128i words) {
  return _mm_sub_epi16(_mm_set1_epi16(255),
                       _mm_shufflehi_epi16(_mm_shufflelo_epi16(words, 0xff), 0xff));
}
#endif

// BlendInk along a row, four pixels at a time where the processor can.
inline void BlendInkRow(uint32_t* pixels, const uint32_t* ink, int count) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= count; x += 4) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(source, zero)) == 0xffff) continue;
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
    const __m128i kept_low =
        ScaleWords(_mm_unpacklo_epi8(under, zero), RestOf(_mm_unpacklo_epi8(source, zero)));
    const __m128i kept_high =
        ScaleWords(_mm_unpackhi_epi8(under, zero), RestOf(_mm_unpackhi_epi8(source, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x),
                     _mm_add_epi32(source, _mm_packus_epi16(kept_low, kept_high)));
  }
#endif
  for (; x < count; ++x) {
    if (ink[x] != 0) BlendInk(pixels[x], ink[x]);
  }
}

}  // namespace standin
