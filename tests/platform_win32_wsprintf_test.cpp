// wsprintfW: the conversions the program formats its texts with, and the
// platform's 1024-unit limit.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// The limit counts the terminator, so the longest text is 1023 units. The tests pass a format and
// its arguments to Format, which runs wsprintfW on a marked buffer and returns both the reported
// length and the text up to the terminator, so that the two can be checked against each other.
constexpr size_t kLimit = 1024;

struct Formatted {
  int length;
  std::u16string text;
};

template <class... Args>
Formatted Format(const char16_t* format, Args... args) {
  // Eight spare units past the limit, filled with a marker; index 1024 is the first one the call
  // must leave alone.
  WCHAR buffer[kLimit + 8];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  const int length = wsprintfW(buffer, format, args...);
  EXPECT_EQ(buffer[kLimit], u'#') << "nothing written past the limit";
  return {length, buffer};
}

// Each value is passed as an int, so %u and %x show its 32-bit pattern: -1 prints as 4294967295.
// The sign counts towards a zero-padded width, giving -0042 for %05d, and a minus flag overrides
// the zero flag.
TEST(Wsprintf, IntegerConversions) {
  const struct {
    const char16_t* format;
    int value;
    std::u16string expected;
  } cases[] = {
      {u"%d", 0, u"0"},
      {u"%d", -7, u"-7"},
      {u"%d", 1215, u"1215"},
      {u"%i", -42, u"-42"},
      {u"%d", INT_MAX, u"2147483647"},
      {u"%d", INT_MIN, u"-2147483648"},
      {u"%u", -1, u"4294967295"},
      {u"%x", 255, u"ff"},
      {u"%X", 48879, u"BEEF"},
      {u"%x", INT_MIN, u"80000000"},
      {u"%5d", 42, u"   42"},
      {u"%-5d|", 42, u"42   |"},
      {u"%05d", -42, u"-0042"},
      {u"%-05d|", 7, u"7    |"},
      {u"%2d", 12345, u"12345"},
  };
  for (const auto& c : cases) {
    const Formatted f = Format(c.format, c.value);
    EXPECT_EQ(f.text, c.expected);
    EXPECT_EQ(f.length, static_cast<int>(c.expected.size()));
  }
}

// The labels' "%d" is sized by its digits before they are written: every
// value either side of a power of ten, of either sign.
TEST(Wsprintf, NumbersEitherSideOfEveryPowerOfTen) {
  // The counter is a long long because the step after 1000000000 does not fit an int. The largest
  // value tested, 1000000001, still does, so the cast below loses nothing.
  for (long long power = 1; power <= 1'000'000'000; power *= 10) {
    for (const long long magnitude : {power - 1, power, power + 1}) {
      for (const long long value : {magnitude, -magnitude}) {
        const std::string digits = std::to_string(value);
        const Formatted f = Format(u"%d", static_cast<int>(value));
        EXPECT_EQ(f.text, std::u16string(digits.begin(), digits.end()));
        EXPECT_EQ(f.length, static_cast<int>(digits.size()));
      }
    }
  }
}

TEST(Wsprintf, TextWithTwoConversions) {
  const Formatted f = Format(u"Смещение %d ряда = %d", 1, -300);
  EXPECT_EQ(f.text, u"Смещение 1 ряда = -300");
  // The length counts UTF-16 units, not bytes: 8 + 1 + 1 + 1 + 4 + 1 + 1 + 1 + 4 = 22, one for
  // each Cyrillic letter.
  EXPECT_EQ(f.length, 22);
}

TEST(Wsprintf, StringsCharactersAndPercent) {
  EXPECT_EQ(Format(u"Площадь комнаты = %s кв.ед", u"9.04").text, u"Площадь комнаты = 9.04 кв.ед");
  EXPECT_EQ(Format(u"[%6s][%-4s]", u"ab", u"cd").text, u"[    ab][cd  ]");
  EXPECT_EQ(Format(u"%c%c", static_cast<int>(u'Я'), static_cast<int>(u'!')).text, u"Я!");
  EXPECT_EQ(Format(u"100%% = %d%%", 5).text, u"100% = 5%");
  // A null string prints a placeholder; the cast gives the argument the pointer type that %s
  // expects.
  EXPECT_EQ(Format(u"%s", static_cast<const WCHAR*>(nullptr)).text, u"(null)");
}

TEST(Wsprintf, OutputStopsAt1024UnitsWithTheTerminator) {
  const std::u16string long_text(2000, u'x');
  // Format runs while this table is being built, so a failure of its own buffer check appears
  // without the case name.
  const struct {
    const char* name;
    Formatted formatted;
  } cases[] = {
      {"long literal text", Format(long_text.c_str())},
      {"long conversion", Format(u"%s", long_text.c_str())},
      {"wide field", Format(u"%2000d", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result is the length actually stored, 1023, not the 2000 units the whole text would have
    // needed.
    EXPECT_EQ(c.formatted.length, static_cast<int>(kLimit - 1));
    EXPECT_EQ(c.formatted.text.size(), kLimit - 1);
  }
  // Exactly 1023 units fit whole.
  const std::u16string fits(kLimit - 1, u'y');
  const Formatted whole = Format(u"%s", fits.c_str());
  EXPECT_EQ(whole.text, fits);
}

}  // namespace
