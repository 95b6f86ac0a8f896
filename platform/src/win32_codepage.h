// The narrow ("A") calls take their texts in the Russian ANSI code page.
#pragma once

#include <QString>

namespace standin {

// Decodes Windows-1251 bytes; null reads as empty.
QString FromWindows1251(const char* text);

}  // namespace standin
