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

// BlendInk on four neighbouring pixels.
inline void BlendInkGroup(uint32_t* pixels, const uint32_t* ink) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink));
  const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
  // 255 less each byte; a byte b unpacked with itself is b * 257.
  const __m128i rest = _mm_xor_si128(source, _mm_set1_epi32(-1));
  const __m128i kept_low =
      ScaleWords(_mm_unpacklo_epi8(under, zero), SpreadAlpha(_mm_unpacklo_epi8(rest, rest)));
  const __m128i kept_high =
      ScaleWords(_mm_unpackhi_epi8(under, zero), SpreadAlpha(_mm_unpackhi_epi8(rest, rest)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels),
                   _mm_add_epi32(source, _mm_packus_epi16(kept_low, kept_high)));
#else
  for (int x = 0; x < 4; ++x) BlendInk(pixels[x], ink[x]);
#endif
}

}  // namespace standin
