// MultiByteToWideChar: Windows-1251 bytes to UTF-16 with the platform's
// lengths, terminator and refusals.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// "Загружено" in Windows-1251.
constexpr char kLoaded[] = "\xC7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xEE";

// Length -1 takes the text up to its terminator and converts that too, giving 10 units for nine
// letters. An explicit length converts just that many bytes, so 9 leaves the terminator out and 10
// includes it.
TEST(MultiByteToWideChar, ConvertsWithOrWithoutTheTerminator) {
  struct Case {
    int length;
    std::u16string expected;  // terminator included where converted
  };
  const Case cases[] = {
      {-1, std::u16string(u"Загружено", 10)},  // up to and including the terminator
      {9, u"Загружено"},
      {3, u"Заг"},
      {10, std::u16string(u"Загружено", 10)},
  };
  for (const Case& c : cases) {
    // A null buffer of size 0 only asks for the length; the second call then fills a buffer of
    // exactly that size.
    const int needed = MultiByteToWideChar(1251, 0, kLoaded, c.length, nullptr, 0);
    ASSERT_EQ(needed, static_cast<int>(c.expected.size())) << c.length;
    std::u16string wide(static_cast<size_t>(needed), u'#');
    EXPECT_EQ(MultiByteToWideChar(1251, 0, kLoaded, c.length, wide.data(), needed), needed);
    EXPECT_EQ(wide, c.expected) << c.length;
  }
}

TEST(MultiByteToWideChar, EveryCyrillicByteHasItsLetter) {
  std::string bytes;
  // An int counter is needed, as an unsigned char could never pass 0xFF to end the loop. The 64
  // bytes match А to я in order: 0xC0 is U+0410 and 0xFF is U+044F.
  for (int byte = 0xC0; byte <= 0xFF; ++byte) bytes.push_back(static_cast<char>(byte));
  std::u16string wide(bytes.size(), u'#');
  ASSERT_EQ(MultiByteToWideChar(1251, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                                static_cast<int>(wide.size())),
            64);
  EXPECT_EQ(wide, u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя");
}

// Each case spoils one argument. The short buffer has 9 units where 10 are needed, and even then
// nothing may be written.
TEST(MultiByteToWideChar, RefusesWhatItCannotDoAndLeavesTheBuffer) {
  struct Case {
    const char* what;
    UINT code_page;
    DWORD flags;
    const char* text;
    int length;
    int buffer_length;
  };
  const Case cases[] = {
      {"a buffer one short", 1251, 0, kLoaded, -1, 9},
      {"another code page", 1252, 0, kLoaded, -1, 16},
      {"flags", 1251, 0x8 /* MB_ERR_INVALID_CHARS */, kLoaded, -1, 16},
      {"no text", 1251, 0, nullptr, -1, 16},
      {"an empty length", 1251, 0, kLoaded, 0, 16},
      {"a negative length", 1251, 0, kLoaded, -2, 16},
  };
  for (const Case& c : cases) {
    std::u16string buffer(16, u'#');
    EXPECT_EQ(
        MultiByteToWideChar(c.code_page, c.flags, c.text, c.length, buffer.data(), c.buffer_length),
        0)
        << c.what;
    EXPECT_EQ(buffer, std::u16string(16, u'#')) << c.what;
  }
}

}  // namespace
