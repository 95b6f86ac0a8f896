// wsprintfW: the platform's small formatter for UTF-16 text.
#include <windows.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdarg>
#include <iterator>
#include <string_view>

namespace {

constexpr size_t kBufferUnits = 1024;  // the terminator included

struct Conversion {
  bool left = false;  // '-': pad on the right
  bool zero = false;  // '0': pad numbers with zeros
  size_t width = 0;
};

// The text formatted so far, cut at the platform's limit.
class Output {
 public:
  void Put(std::u16string_view text) {
    const size_t taken = std::min(text.size(), kBufferUnits - 1 - size_);
    std::copy_n(text.begin(), taken, units_ + size_);
    size_ += taken;
  }
  void Fill(size_t count, char16_t unit) {
    const size_t taken = std::min(count, kBufferUnits - 1 - size_);
    std::fill_n(units_ + size_, taken, unit);
    size_ += taken;
  }
  bool full() const { return size_ == kBufferUnits - 1; }
  // Copies the text and its terminator; returns its length.
  int CopyTo(WCHAR* buffer) const {
    std::copy_n(units_, size_, buffer);
    buffer[size_] = u'\0';
    return static_cast<int>(size_);
  }

 private:
  char16_t units_[kBufferUnits - 1];
  size_t size_ = 0;
};

// The digits of a value, written at the end of `space`.
std::u16string_view Digits(DWORD value, unsigned base, bool upper, char16_t (&space)[32]) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char16_t* first = std::end(space);  // a 32-bit value has at most 32 digits in any base from 2
  do {
    *--first = static_cast<char16_t>(digits[value % base]);
    value /= base;
  } while (value != 0);
  return {first, static_cast<size_t>(std::end(space) - first)};
}

// The sign goes before zero padding, after space padding.
void Append(Output& out, const Conversion& c, std::u16string_view sign, std::u16string_view body,
            bool number) {
  const size_t length = sign.size() + body.size();
  const size_t pad = c.width > length ? c.width - length : 0;
  if (c.left) {
    out.Put(sign);
    out.Put(body);
    out.Fill(pad, u' ');
  } else if (c.zero && number) {
    out.Put(sign);
    out.Fill(pad, u'0');
    out.Put(body);
  } else {
    out.Fill(pad, u' ');
    out.Put(sign);
    out.Put(body);
  }
}

// "00" to "99", two units each.
constexpr std::array<char16_t, 200> kDigitPairs = [] {
  std::array<char16_t, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char16_t>(u'0' + i / 10);
    pairs[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
  }
  return pairs;
}();

// How many decimal digits `value` has: its bits give the count or one more,
// and one comparison tells which (none for a single digit, 0 included).
int DecimalDigits(DWORD value) {
  static constexpr DWORD kPowersOfTen[] = {0,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};
  const int guess = std::bit_width(value | 1) * 1233 >> 12;  // 1233 / 4096 is just under log10(2)
  return guess + 1 - (value < kPowersOfTen[guess] ? 1 : 0);
}

// "%d" alone, the labels' format, written straight into the buffer two digits
// at a time: a big plan formats hundreds of thousands of labels a frame.
int SignedDecimal(LPWSTR buffer, int value) {
  DWORD magnitude = value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value);
  const int length = (value < 0 ? 1 : 0) + DecimalDigits(magnitude);
  buffer[0] = u'-';  // overwritten by the first digit when there is no sign
  buffer[length] = u'\0';
  WCHAR* at = buffer + length;
  for (; magnitude >= 100; magnitude /= 100) {
    at -= 2;
    at[0] = kDigitPairs[2 * (magnitude % 100)];
    at[1] = kDigitPairs[2 * (magnitude % 100) + 1];
  }
  if (magnitude >= 10) {
    at[-2] = kDigitPairs[2 * magnitude];
    at[-1] = kDigitPairs[2 * magnitude + 1];
  } else {
    at[-1] = static_cast<WCHAR>(u'0' + magnitude);
  }
  return length;
}

// Any format. Out of line, so that "%d" alone does not pay for its frame.
[[gnu::noinline]] int FormatAny(LPWSTR buffer, LPCWSTR format, va_list args) {
  Output out;
  char16_t digits[32];
  for (const WCHAR* p = format; *p && !out.full(); ++p) {
    if (*p != u'%') {
      out.Put({p, 1});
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
        Append(out, c, value < 0 ? u"-" : u"", Digits(magnitude, 10, false, digits), true);
        break;
      }
      case u'u':
        Append(out, c, u"", Digits(va_arg(args, unsigned), 10, false, digits), true);
        break;
      case u'x':
        Append(out, c, u"", Digits(va_arg(args, unsigned), 16, false, digits), true);
        break;
      case u'X':
        Append(out, c, u"", Digits(va_arg(args, unsigned), 16, true, digits), true);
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
        out.Put({p, 1});
        break;  // "%%", and any other character, stands for itself
    }
  }
  return out.CopyTo(buffer);
}

}  // namespace

int WINAPIV wsprintfW(LPWSTR buffer, LPCWSTR format, ...) {
  if (!buffer || !format) return 0;
  va_list args;
  va_start(args, format);
  const int length = format[0] == u'%' && format[1] == u'd' && format[2] == u'\0'
                         ? SignedDecimal(buffer, va_arg(args, int))
                         : FormatAny(buffer, format, args);
  va_end(args);
  return length;
}
