// Texts a user reads, in the language of the user's locale where the program
// has bound a translation to its text domain. The patterns are English with
// "{}" where a value goes, so that a translation may put the values where its
// language wants them.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

const char* Translated(const char* text);
// The form of one or many that the language uses for count, as ngettext picks it.
const char* TranslatedPlural(const char* one, const char* many, int64_t count);
// The pattern with each "{}" replaced by the next value, in order.
std::string Fill(std::string_view pattern, std::initializer_list<std::string> values);

// A name or word from outside (a file name, an argument, a file's bytes) as
// a user may read it on a terminal: every byte that is not printable ASCII
// shown as \xNN, so that none of them can move the cursor or retitle the
// window.
std::string Shown(std::string_view bytes);

inline std::string ToText(std::string text) { return text; }
template <std::integral Number>
std::string ToText(Number value) {
  return std::to_string(value);
}

// Marks a pattern for translation where it is handed on before it is said.
#define N_(text) text

// The translated pattern filled with the values.
template <typename... Values>
std::string Say(const char* pattern, const Values&... values) {
  return Fill(Translated(pattern), {ToText(values)...});
}

// The same for a text whose words follow a count: one and many are the English
// forms, and count picks the form the user's language uses for it.
template <typename... Values>
std::string SayPlural(const char* one, const char* many, int64_t count, const Values&... values) {
  return Fill(TranslatedPlural(one, many, count), {ToText(values)...});
}
