#include "win32_codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace standin {

QString FromWindows1251(std::string_view text) {
  if (text.empty()) return {};
  iconv_t converter = iconv_open("UTF-8", "WINDOWS-1251");
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  }
  std::string input(text);
  std::string output(input.size() * 3, '\0');  // no Windows-1251 byte needs more than 3 UTF-8 bytes
  char* in = input.data();
  size_t in_left = input.size();
  char* out = output.data();
  size_t out_left = output.size();
  while (in_left > 0 &&
         iconv(converter, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) {
    if (errno != EILSEQ) break;
    // 0x98 is the one byte the code page leaves undefined: show it as U+FFFD, not as nothing.
    ++in;
    --in_left;
    std::memcpy(out, "\xEF\xBF\xBD", 3);
    out += 3;
    out_left -= 3;
  }
  iconv_close(converter);
  output.resize(output.size() - out_left);
  return QString::fromStdString(output);
}

QString FromWindows1251(const char* text) {
  return text ? FromWindows1251(std::string_view(text)) : QString();
}

}  // namespace standin
