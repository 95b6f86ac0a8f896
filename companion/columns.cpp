#include "companion/columns.h"

#include <algorithm>

// UTF-8: every byte but a continuation byte begins a character.
size_t Characters(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string Column(const std::string& text, size_t width) {
  const size_t characters = Characters(text);
  return characters >= width ? " " + text : std::string(width - characters, ' ') + text;
}
