// wsprintfW: the platform's small formatter for UTF-16 text.
#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <iterator>
#include <string>

namespace {

constexpr size_t kBufferUnits = 1024;  // the terminator included

struct Conversion {
  bool left = false;  // '-': pad on the right
  bool zero = false;  // '0': pad numbers with zeros
  size_t width = 0;
};

std::u16string Digits(DWORD value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char16_t text[32];  // a 32-bit value has at most 32 digits in any base from 2
  char16_t* first = std::end(text);
  do {
    *--first = static_cast<char16_t>(digits[value % base]);
    value /= base;
  } while (value != 0);
  return std::u16string(first, std::end(text));
}

// The sign goes before zero padding, after space padding.
void Append(std::u16string& out, const Conversion& c, std::u16string_view sign,
            std::u16string_view body, bool number) {
  const size_t length = sign.size() + body.size();
  const size_t pad = c.width > length ? c.width - length : 0;
  if (c.left) {
    out.append(sign).append(body).append(pad, u' ');
  } else if (c.zero && number) {
    out.append(sign).append(pad, u'0').append(body);
  } else {
    out.append(pad, u' ').append(sign).append(body);
  }
}

}  // namespace

int WINAPIV wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  if (!buffer || !format) return 0;
  va_list args;
  va_start(args, format);
  std::u16string out;
  for (const WCHAR* p = format; *p && out.size() < kBufferUnits; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    Conversion c;
    for (++p; *p == u'-' || *p == u'0'; ++p) (*p == u'-' ? c.left : c.zero) = true;
    for (; *p >= u'0' && *p <= u'9'; ++p) c.width = c.width * 10 + static_cast<size_t>(*p - u'0');
    if (c.width > kBufferUnits) c.width = kBufferUnits;
    switch (*p) {
      case u'd':
      case u'i': {
        const int value = va_arg(args, int);
        // Negated as unsigned, so INT_MIN has a magnitude too.
        const DWORD magnitude =
            value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
        Append(out, c, value < 0 ? u"-" : u"", Digits(magnitude, 10, false), true);
        break;
      }
      case u'u':
        Append(out, c, u"", Digits(va_arg(args, unsigned), 10, false), true);
        break;
      case u'x':
        Append(out, c, u"", Digits(va_arg(args, unsigned), 16, false), true);
        break;
      case u'X':
        Append(out, c, u"", Digits(va_arg(args, unsigned), 16, true), true);
        break;
      case u'c': {
        const char16_t unit = static_cast<char16_t>(va_arg(args, int));
        Append(out, c, u"", std::u16string_view(&unit, 1), false);
        break;
      }
      case u's': {
        const WCHAR* text = va_arg(args, const WCHAR*);
        Append(out, c, u"", text ? std::u16string_view(text) : u"(null)", false);
        break;
      }
      case u'\0':
        --p;
        break;  // a lone '%' at the end prints nothing
      default:
        out += *p;
        break;  // "%%", and any other character, stands for itself
    }
  }
  va_end(args);
  const size_t written = std::min(out.size(), kBufferUnits - 1);
  out.copy(buffer, written);
  buffer[written] = u'\0';
  return static_cast<int>(written);
}
