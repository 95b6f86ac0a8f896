// The palette's colours (frame/palette.cpp) and the white a frame is cleared
// to, as the pixels that drawing with them leaves: 0xAARRGGBB.
#pragma once

#include <windows.h>

#include <gdiplus.h>

inline constexpr Gdiplus::ARGB kRed = 0xFFFF0000;
inline constexpr Gdiplus::ARGB kGreen = 0xFF00FF00;
inline constexpr Gdiplus::ARGB kBlue = 0xFF0000FF;
inline constexpr Gdiplus::ARGB kBlack = 0xFF000000;
inline constexpr Gdiplus::ARGB kDarkGrey = 0xFF3C3C3C;
inline constexpr Gdiplus::ARGB kWhite = 0xFFFFFFFF;
