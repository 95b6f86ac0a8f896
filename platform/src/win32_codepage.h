// The narrow ("A") calls take their texts in the Russian ANSI code page.
#pragma once

#include <QString>
#include <string_view>

namespace standin {

// Decodes Windows-1251 bytes, embedded nulls included.
QString FromWindows1251(std::string_view text);
// The same for a null-terminated text; null reads as empty.
QString FromWindows1251(const char* text);

}  // namespace standin
