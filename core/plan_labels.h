// The plan file's labels as Windows-1251 bytes, trailing blank included. Each
// line above a label shows it.
#pragma once

// "[ширина_комнаты] "
inline constexpr char kLabelRoomWidth[] =
    "[\xF8\xE8\xF0\xE8\xED\xE0_\xEA\xEE\xEC\xED\xE0\xF2\xFB] ";
// "[высота_комнаты] "
inline constexpr char kLabelRoomHeight[] =
    "[\xE2\xFB\xF1\xEE\xF2\xE0_\xEA\xEE\xEC\xED\xE0\xF2\xFB] ";
// "[ширина_ламината] "
inline constexpr char kLabelPlankWidth[] =
    "[\xF8\xE8\xF0\xE8\xED\xE0_\xEB\xE0\xEC\xE8\xED\xE0\xF2\xE0] ";
// "[высота_ламината] "
inline constexpr char kLabelPlankHeight[] =
    "[\xE2\xFB\xF1\xEE\xF2\xE0_\xEB\xE0\xEC\xE8\xED\xE0\xF2\xE0] ";
// "[ряды] "
inline constexpr char kLabelRowCount[] = "[\xF0\xFF\xE4\xFB] ";
// "[Смещение_ряда] "
inline constexpr char kLabelRowOffset[] = "[\xD1\xEC\xE5\xF9\xE5\xED\xE8\xE5_\xF0\xFF\xE4\xE0] ";
// "[кратчайший_обрезок] ", the optional line after the offsets.
inline constexpr char kLabelShortestCarried[] =
    "[\xEA\xF0\xE0\xF2\xF7\xE0\xE9\xF8\xE8\xE9_\xEE\xE1\xF0\xE5\xE7\xEE\xEA] ";
// The same label as an editor that saves in UTF-8 leaves it.
inline constexpr char kLabelShortestCarriedUtf8[] = "[кратчайший_обрезок] ";
