// Blending a solid colour through an 8-bit coverage into premultiplied ARGB
// pixels, rounded exactly as Qt's raster engine rounds its glyph blits, so that
// text stamped here is pixel for pixel the text QPainter would draw.
#pragma once

#include <cstdint>
#include <cstring>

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

// Source over: the colour scaled by the coverage, over what the pixel holds.
inline void BlendCoverage(uint32_t& pixel, uint32_t premultiplied_color, uint32_t coverage) {
  const uint32_t source = ScaleBytes(premultiplied_color, coverage);
  pixel = source + ScaleBytes(pixel, 255 - (source >> 24));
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

// BlendCoverage over a row, four pixels at a time where the processor can.
inline void BlendCoverageRow(uint32_t* pixels, const uint8_t* coverage, int count,
                             uint32_t premultiplied_color) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i color =
      _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(premultiplied_color)), zero);
  for (; x + 4 <= count; x += 4) {
    uint32_t four;
    std::memcpy(&four, coverage + x, sizeof four);
    if (four == 0) continue;
    __m128i cover = _mm_cvtsi32_si128(static_cast<int>(four));
    cover = _mm_unpacklo_epi8(cover, cover);
    cover = _mm_unpacklo_epi16(cover, cover);  // each pixel's coverage in its four bytes
    const __m128i source_low = ScaleWords(color, _mm_unpacklo_epi8(cover, zero));
    const __m128i source_high = ScaleWords(color, _mm_unpackhi_epi8(cover, zero));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
    const __m128i kept_low = ScaleWords(_mm_unpacklo_epi8(under, zero), RestOf(source_low));
    const __m128i kept_high = ScaleWords(_mm_unpackhi_epi8(under, zero), RestOf(source_high));
    const __m128i blended = _mm_add_epi32(_mm_packus_epi16(source_low, source_high),
                                          _mm_packus_epi16(kept_low, kept_high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + x), blended);
  }
#endif
  for (; x < count; ++x) {
    if (coverage[x] != 0) BlendCoverage(pixels[x], premultiplied_color, coverage[x]);
  }
}

}  // namespace standin
