// The plan file's bytes, and the reader's all-or-nothing rule.
#include <gtest/gtest.h>

#include "core/plan_format.h"
#include "core/plan_limits.h"

namespace {

// Replaces each occurrence of from. The search goes on behind the inserted text, so a to that
// itself contains from, such as "\r\n\r\n\t" for "\r\n", is not replaced a second time. from must
// not be empty: an empty string is found at any position, and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(PlanFormat, DefaultPlanIsTheKnown180Bytes) {
  const std::string text = FormatPlan(DefaultPlan());
  ASSERT_EQ(text.size(), 180u);
  std::vector<std::string> lines;
  // Cuts the text into lines that keep their CR LF, so the comparisons below cover the line ends
  // as well.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    // This must stop the test: npos + 2 wraps round to 1, and the loop would start again at the
    // second byte.
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(text.substr(start, end + 2 - start));
    start = end + 2;
  }
  // Eight single values come first, then one line for each slot's offset; the default plan has 2
  // slots, which makes 10. The lines are indexed below, so a wrong count ends the test here.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "[shift_X] 0\r\n");
  EXPECT_EQ(lines[2], "[scale] 0.5\r\n");
  // The labels of these two lines are not ASCII. Written as escapes, the expected bytes do not
  // depend on the encoding of this source file.
  EXPECT_EQ(lines[7], "\x5B\xF0\xFF\xE4\xFB\x5D\x20\x32\x0D\x0A");
  EXPECT_EQ(lines[8],
            "\x5B\xD1\xEC\xE5\xF9\xE5\xED\xE8\xE5\x5F\xF0\xFF\xE4\xE0\x5D\x20\x30\x0D\x0A");
  const char* numbers[] = {"0", "0", "0.5", "3250", "2780", "194", "1215", "2", "0", "0"};
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Takes what stands between the last space and the CR LF. For "[scale] 0.5\r\n" the size is 13
    // and the space is at 7, so 13 - 7 - 3 = 3 characters are taken from position 8, giving "0.5".
    const std::string number = line.substr(line.rfind(' ') + 1, line.size() - line.rfind(' ') - 3);
    EXPECT_EQ(number, numbers[i]) << "line " << i + 1;
  }
}

// The form changes with the decimal exponent: from -4 to 5 the number is written plainly (0.0001,
// 123456), outside that with an exponent (0.00001, 1000000). The exponent has at least three
// digits, so 1e-5 becomes "1e-005", while 1e-100 needs no padding. Digits past the sixth are
// rounded away: 1234567 becomes "1.23457e+006".
TEST(PlanFormat, ScaleIsWrittenWithSixSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.5, "0.5"},
      {1.0, "1"},
      {0.5 + 0.1 + 0.1 + 0.1, "0.8"},
      {0.00001, "1e-005"},
      {1000000.0, "1e+006"},
      {0.0001, "0.0001"},
      {123456.0, "123456"},
      {1234567.0, "1.23457e+006"},
      {-0.25, "-0.25"},
      {0.0, "0"},
      {1e-100, "1e-100"},
      {2.8e-17, "2.8e-017"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatScale(c.value), c.text) << c.value;
}

// The plans sit on the edges of what the reader accepts. The shifts may take the whole 32-bit
// range, lengths go up to 100000000 either way, a room size may be 0 or negative, and plank sizes
// and the row count start at 1. -2147483647 - 1 reaches the lowest int without a literal that is
// too large for int.
TEST(PlanFormat, EveryFieldRoundTrips) {
  const PlanValues plans[] = {
      DefaultPlan(),
      {.shift_X = -2147483647 - 1,
       .shift_Y = 2147483647,
       .scale = 0.8,
       .room_width = -5,
       .room_height = 0,
       .plank_width = 1,
       .plank_height = 1,
       .row_count = 3,
       .row_offsets = {-300, 3000, 7}},
      {.shift_X = 12,
       .shift_Y = -40,
       .scale = -0.3,
       .room_width = 30000,
       .room_height = 20000,
       .plank_width = 194,
       .plank_height = 1215,
       .row_count = 1,
       .row_offsets = {-100000000}},
      // The most slots, each at the longest offset: the longest file a plan saves as.
      {.shift_X = 200,
       .shift_Y = 30,
       .scale = 0.224,
       .room_width = 3250,
       .room_height = 2780,
       .plank_width = 194,
       .plank_height = 100000000,
       .row_count = 100000,
       .row_offsets = std::vector<int32_t>(100000, -100000000)},
  };
  for (const PlanValues& plan : plans) {
    const auto loaded = ParsePlan(FormatPlan(plan));
    // The last plan's text is over a megabyte, so a failure prints just its first 300 characters.
    ASSERT_TRUE(loaded.has_value()) << FormatPlan(plan).substr(0, 300);
    PlanValues expected = plan;
    // The file holds the scale rounded to six digits, so the value to expect is the one read back
    // from that text, not the one in the plan.
    expected.scale = std::stod(FormatScale(plan.scale));
    EXPECT_EQ(*loaded, expected);
  }
}

// Written only when set, after the offsets, so that a reader that stops there
// still reads the rest of the plan; found by its label, in either encoding.
TEST(PlanFormat, TheShortestOffcutCarriedIsOneOptionalLineAfterTheOffsets) {
  // shortest_carried is left at its default here, so without is the file with no optional line,
  // and comparing it with with below shows that setting the field adds that one line and alters
  // nothing before it.
  PlanValues plan = DefaultPlan();
  const std::string without = FormatPlan(plan);
  plan.shortest_carried = 300;
  const std::string with = FormatPlan(plan);
  const std::string line =
      "[\xEA\xF0\xE0\xF2\xF7\xE0\xE9\xF8\xE8\xE9_\xEE\xE1\xF0\xE5\xE7\xEE\xEA] 300\r\n";
  EXPECT_EQ(with, without + line);
  EXPECT_EQ(ParsePlan(with), plan);
  // The same label in this source's own encoding, with three spaces before the number and no line
  // end after it; the reader has to accept all of that.
  EXPECT_EQ(ParsePlan(without + "[кратчайший_"
                                "обрезок]   300"),
            plan);
  // Other text after the offsets is ignored, as it always was.
  EXPECT_EQ(ParsePlan(without + "[note] 300\r\n"), DefaultPlan());
  const struct {
    const char* why;
    std::string value;
    PlanError error;
  } refused[] = {
      {"negative", "-1", {11, "shortest offcut carried -1 is outside 0 to 100000000"}},
      {"no number", "abc", {11, "expected a whole number, found 'abc'"}},
      {"missing", "", {11, "expected a whole number, found the end of the file"}},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.why);
    PlanError error;
    // Keeps the label and its space but drops "300\r\n", so that the value under test takes the
    // number's place and ends the file. With the empty value the file stops right after the label.
    EXPECT_FALSE(ParsePlan(without + line.substr(0, line.find(' ') + 1) + c.value, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(PlanFormat, ScaleLoadsAsWrittenNotAsHeld) {
  PlanValues plan = DefaultPlan();
  plan.scale = 0.5 + 0.1 + 0.1 + 0.1;  // just below 0.8 in double arithmetic
  // Guards the test itself: if the sum were exactly 0.8, the next check could not tell the written
  // value from the held one.
  ASSERT_NE(plan.scale, 0.8);
  // The sum is written as "0.8", and reading that gives the double nearest to 0.8, which differs
  // from the sum in its last bits. A plan can therefore change slightly on its first save and
  // load.
  EXPECT_EQ(ParsePlan(FormatPlan(plan))->scale, 0.8);
  plan.scale = 0.00001;
  EXPECT_EQ(ParsePlan(FormatPlan(plan))->scale, 0.00001);
}

// Values are told apart by their position, not by their label or line. The file is a run of label
// and number pairs parted by any white space, and reading stops once row_count offsets are in,
// apart from the optional line.
TEST(PlanFormat, LayoutAndLabelsDoNotMatter) {
  const std::string saved = FormatPlan({.shift_X = 7,
                                        .shift_Y = -8,
                                        .scale = 0.25,
                                        .room_width = 3250,
                                        .room_height = 2780,
                                        .plank_width = 194,
                                        .plank_height = 1215,
                                        .row_count = 3,
                                        .row_offsets = {1, -2, 3}});
  const PlanValues expected = *ParsePlan(saved);
  std::string relabelled;
  // The 8 single values and 3 offsets in file order, each behind the meaningless label "x". If the
  // order of fields in the file changes, this list must change with it.
  for (const char* number : {"7", "-8", "0.25", "3250", "2780", "194", "1215", "3", "1", "-2", "3"})
    relabelled += std::string("x ") + number + "\r\n";
  // Most of these alter the white space; two alter how a number is spelled, with a leading plus or
  // as +2.5e-1 for 0.25. The line end in " 7\r\n" and " 0.25\r\n" ties the match to a whole value.
  const std::string variants[] = {
      Replace(saved, "\r\n", "\n"),
      Replace(saved, "\r\n", " "),
      Replace(saved, "\r\n", "\r\n\r\n\t"),
      relabelled,
      Replace(saved, " 7\r\n", " +7\r\n"),
      Replace(saved, " 0.25\r\n", " +2.5e-1\r\n"),
      saved + "anything after the last value\r\n",
  };
  for (const std::string& text : variants) {
    const auto loaded = ParsePlan(text);
    ASSERT_TRUE(loaded.has_value()) << text;
    EXPECT_EQ(*loaded, expected) << text;
  }
}

TEST(PlanFormat, ZeroAndNegativeScalesLoad) {
  // Each of these has at most six significant digits, so writing it loses nothing and the loaded
  // scale can be compared with the original.
  for (double scale : {0.0, -0.1, 2.77556e-17, 1e+300}) {
    PlanValues plan = DefaultPlan();
    plan.scale = scale;
    const auto loaded = ParsePlan(FormatPlan(plan));
    ASSERT_TRUE(loaded.has_value()) << scale;
    EXPECT_DOUBLE_EQ(loaded->scale, scale);
  }
}

TEST(PlanFormat, MalformedOrUnholdableFilesGiveNothingAndSayWhy) {
  const std::string saved = FormatPlan(DefaultPlan());
  const std::string room_width = "\xF8\xE8\xF0\xE8\xED\xE0_\xEA\xEE\xEC\xED\xE0\xF2\xFB] ";
  // The line the reader stopped on (0 for the plan as a whole) and the start of its reason.
  const struct {
    const char* why;
    std::string text;
    // Errors in a single value carry its line; those that need several values together, such as 1
    // offset for 2 rows or too much to draw, carry 0. The drawing bound counts more than planks: a
    // room of 1000 by 1000 with planks of 1 by 1 has 1000000 planks, and a joint and a number for
    // each already make 2000000 items.
    PlanError error;
  } cases[] = {
      {"empty file", "", {1, "the file ends where a label is expected"}},
      {"abc on line 4",
       Replace(saved, room_width + "3250", room_width + "abc"),
       {4, "expected a whole number, found 'abc'"}},
      {"12abc on line 1",
       Replace(saved, "[shift_X] 0", "[shift_X] 12abc"),
       {2, "expected a whole number, found '[shift_Y]'"}},
      {"above the 32-bit range",
       Replace(saved, "[shift_X] 0", "[shift_X] 2147483648"),
       {1, "'2147483648' is outside the whole numbers a plan holds (-2147483648 to 2147483647)"}},
      {"below the 32-bit range",
       Replace(saved, "[shift_X] 0", "[shift_X] -2147483649"),
       {1, "'-2147483649' is outside the whole numbers a plan holds (-2147483648 to 2147483647)"}},
      {"too few offsets",
       saved.substr(0, saved.rfind("[", saved.size() - 3)),
       {0, "1 row offsets for 2 rows"}},
      {"scale overflows a double",
       Replace(saved, "0.5", "1e999"),
       {3, "'1e999' is too large or too small for a number"}},
      {"scale underflows to zero",
       Replace(saved, "0.5", "1e-999"),
       {3, "'1e-999' is too large or too small for a number"}},
      {"scale is not a number",
       Replace(saved, "0.5", "nan"),
       {3, "expected a number, found 'nan'"}},
      {"scale has no digits", Replace(saved, "0.5", "-."), {3, "expected a number, found '-.'"}},
      {"NUL instead of a label",
       Replace(saved, "[shift_Y]", std::string("\0", 1)),
       {2, "a NUL byte where a label is expected"}},
      {"label of 1024 bytes",
       Replace(saved, "[shift_Y]", std::string(1024, 'L')),
       {2, "a label longer than 1023 bytes"}},
      {"plank width 0", Replace(saved, "] 194", "] 0"), {6, "plank width 0 is below 1"}},
      {"plank length -1", Replace(saved, "] 1215", "] -1"), {7, "plank length -1 is below 1"}},
      {"row count 0",
       Replace(Replace(saved, "] 2\r\n", "] 0\r\n"), "] 0\r\n", "] 0\r\n"),
       {8, "row count 0 is outside 1 to 100000"}},
      {"row count above the bound",
       Replace(saved, "] 2\r\n", "] 100001\r\n") + std::string(100000 * 4, '0'),
       {8, "row count 100001 is outside 1 to 100000"}},
      {"room width beyond the length limit",
       Replace(saved, "3250", "200000000"),
       {4, "room width 200000000 is outside -100000000 to 100000000"}},
      {"offset beyond the length limit",
       Replace(saved, "] 0\r\n\x5B\xD1", "] -200000000\r\n\x5B\xD1"),
       {9, "row offset -200000000 is outside -100000000 to 100000000"}},
      {"passes overflow 32 bits",
       FormatPlan({.scale = 0.5,
                   .room_width = 100000000,
                   .room_height = 2780,
                   .plank_width = 100000000,
                   .plank_height = 1215,
                   .row_count = 20,
                   .row_offsets = std::vector<int32_t>(20, 0)}),
       {0, "the rows of this room and plank width reach past 2147483647"}},
      {"too many planks to draw",
       Replace(Replace(saved, "3250", "100000000"), "] 1215", "] 1"),
       {0, "a frame of this plan draws up to 2869588104 lines and labels"}},
      {"a joint and a number per plank exceed the items to draw",
       FormatPlan({.scale = 0.5,
                   .room_width = 1000,
                   .room_height = 1000,
                   .plank_width = 1,
                   .plank_height = 1,
                   .row_count = 1,
                   .row_offsets = {0}}),
       {0, "a frame of this plan draws up to 2009020 lines and labels"}},
      {"labels in view for seconds a frame",
       FormatPlan({.scale = -1e-5,
                   .room_width = 3250,
                   .room_height = 78202,
                   .plank_width = 1,
                   .plank_height = 152,
                   .row_count = 2,
                   .row_offsets = {0, 0}}),
       {0, "a frame of this plan draws up to 3365836 lines and labels"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    PlanError error;
    EXPECT_FALSE(ParsePlan(c.text, &error).has_value());
    EXPECT_EQ(error.line, c.error.line);
    // Only the start is compared, cut to the expected length, so a reason may go on with further
    // detail.
    EXPECT_EQ(error.reason.substr(0, c.error.reason.size()), c.error.reason);
    EXPECT_FALSE(ParsePlan(c.text).has_value()) << "the reason changes nothing of what is read";
  }
}

TEST(PlanFormat, ErrorsReadAsFileLineReason) {
  EXPECT_EQ(DescribePlanError("save.txt", {4, "expected a whole number, found 'abc'"}),
            "save.txt:4: expected a whole number, found 'abc'");
  EXPECT_EQ(DescribePlanError("save.txt", {0, "3 row offsets for 5 rows"}),
            "save.txt: 3 row offsets for 5 rows");
}

TEST(PlanFormat, FoundWordsAreShownSafelyAndShort) {
  const std::string saved = FormatPlan(DefaultPlan());
  PlanError error;
  // A control byte and a byte outside ASCII must come out as \x and two upper-case hex digits, so
  // that a damaged file cannot send control codes to the place where the message is shown.
  ParsePlan(Replace(saved, "[shift_X] 0", "[shift_X] \x1B[2J\xF0"), &error);
  EXPECT_EQ(error.reason, "expected a whole number, found '\\x1B[2J\\xF0'");
  // A word of 100 characters is cut to its first 24 and marked with dots, which keeps the message
  // short whatever the file holds.
  ParsePlan(Replace(saved, "[shift_X] 0", "[shift_X] " + std::string(100, 'w')), &error);
  EXPECT_EQ(error.reason, "expected a whole number, found '" + std::string(24, 'w') + "...'");
  EXPECT_TRUE(ParsePlan(Replace(saved, "\r\n", "\n\n")).has_value());
  ParsePlan(Replace(Replace(saved, "\r\n", "\n\n"), "3250", "x"), &error);
  EXPECT_EQ(error.line, 7) << "lines count every line end, blank lines too";
}

TEST(PlanFormat, LongestLabelStillLoads) {
  const std::string saved = FormatPlan(DefaultPlan());
  // The longest label allowed, one byte below the 1024 that is refused above; the two together pin
  // the bound.
  EXPECT_TRUE(ParsePlan(Replace(saved, "[shift_Y]", std::string(1023, 'L'))).has_value());
}

TEST(PlanLimits, DefaultAndLargeHallsFit) {
  EXPECT_TRUE(PlanFitsLimits(DefaultPlan()));
  // Size alone is no reason to refuse: 100000 by 100000 with planks of 194 by 1215 is 516 rows of
  // about 83 planks, some 43000. The next hall, with planks of 70 by 350, comes to about 409000
  // and must still fit.
  EXPECT_TRUE(PlanFitsLimits({.scale = 0.01,
                              .room_width = 100000,
                              .room_height = 100000,
                              .plank_width = 194,
                              .plank_height = 1215,
                              .row_count = 3,
                              .row_offsets = {0, 0, 0}}));
  EXPECT_TRUE(PlanFitsLimits({.scale = 0.008,
                              .room_width = 100000,
                              .room_height = 100000,
                              .plank_width = 70,
                              .plank_height = 350,
                              .row_count = 2,
                              .row_offsets = {0, 120}}));
  // A room of negative size fits even with the smallest plank, the plank size that is refused
  // above for a room of 1000 by 1000.
  EXPECT_TRUE(PlanFitsLimits({.scale = 0.5,
                              .room_width = -5,
                              .room_height = -5,
                              .plank_width = 1,
                              .plank_height = 1,
                              .row_count = 1,
                              .row_offsets = {0}}));
  // Everything but the number of offsets is as in the default plan, so the mismatch is the sole
  // cause of the refusal.
  EXPECT_FALSE(PlanFitsLimits({.scale = 0.5,
                               .room_width = 3250,
                               .room_height = 2780,
                               .plank_width = 194,
                               .plank_height = 1215,
                               .row_count = 2,
                               .row_offsets = {0}}))
      << "offsets must match the row count";
}

}  // namespace
