#include "core/user_text.h"

// The Windows build has no message catalogues; its texts stay English.
#if __has_include(<libintl.h>)
#include <libintl.h>
const char* Translated(const char* text) { return gettext(text); }
const char* TranslatedPlural(const char* one, const char* many, int64_t count) {
  // Plural rules look at the last digits, which a negative count shares with its size.
  return ngettext(one, many, static_cast<unsigned long>(count < 0 ? -count : count));
}
#else
const char* Translated(const char* text) { return text; }
const char* TranslatedPlural(const char* one, const char* many, int64_t count) {
  return count == 1 ? one : many;
}
#endif

std::string Fill(std::string_view pattern, std::initializer_list<std::string> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    // One value turns "{} of {}" into "5 of {}"; surplus values are dropped.
    if (pattern.compare(i, 2, "{}") == 0 && next != values.end()) {
      out += *next++;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string Shown(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return out;
}
