// The plan file's bytes, and the reader's all-or-nothing rule.
#include <gtest/gtest.h>

#include "core/plan_format.h"
#include "core/plan_limits.h"

namespace {

PlanValues DefaultPlan() { return {0, 0, 0.5, 3250, 2780, 194, 1215, 2, {0, 0}}; }

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(PlanFormat, DefaultPlanIsTheKnown180Bytes) {
  const std::string text = FormatPlan(DefaultPlan());
  ASSERT_EQ(text.size(), 180u);
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(text.substr(start, end + 2 - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "[shift_X] 0\r\n");
  EXPECT_EQ(lines[2], "[scale] 0.5\r\n");
  EXPECT_EQ(lines[7], "\x5B\xF0\xFF\xE4\xFB\x5D\x20\x32\x0D\x0A");
  EXPECT_EQ(lines[8], "\x5B\xD1\xEC\xE5\xF9\xE5\xED\xE8\xE5\x5F\xF0\xFF\xE4\xE0\x5D\x20\x30\x0D\x0A");
  const char* numbers[] = {"0", "0", "0.5", "3250", "2780", "194", "1215", "2", "0", "0"};
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const std::string number = line.substr(line.rfind(' ') + 1, line.size() - line.rfind(' ') - 3);
    EXPECT_EQ(number, numbers[i]) << "line " << i + 1;
  }
}

TEST(PlanFormat, ScaleIsWrittenWithSixSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.5, "0.5"},         {1.0, "1"},           {0.5 + 0.1 + 0.1 + 0.1, "0.8"},
      {0.00001, "1e-005"},  {1000000.0, "1e+006"}, {0.0001, "0.0001"},
      {123456.0, "123456"}, {1234567.0, "1.23457e+006"}, {-0.25, "-0.25"},
      {0.0, "0"},           {1e-100, "1e-100"},   {2.8e-17, "2.8e-017"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatScale(c.value), c.text) << c.value;
}

TEST(PlanFormat, EveryFieldRoundTrips) {
  const PlanValues plans[] = {
      DefaultPlan(),
      {-2147483647 - 1, 2147483647, 0.8, -5, 0, 1, 1, 3, {-300, 3000, 7}},
      {12, -40, -0.3, 30000, 20000, 194, 1215, 1, {-100000000}},
  };
  for (const PlanValues& plan : plans) {
    const auto loaded = ParsePlan(FormatPlan(plan));
    ASSERT_TRUE(loaded.has_value()) << FormatPlan(plan);
    PlanValues expected = plan;
    expected.scale = std::stod(FormatScale(plan.scale));
    EXPECT_EQ(*loaded, expected);
  }
}

TEST(PlanFormat, ScaleLoadsAsWrittenNotAsHeld) {
  PlanValues plan = DefaultPlan();
  plan.scale = 0.5 + 0.1 + 0.1 + 0.1;  // just below 0.8 in double arithmetic
  ASSERT_NE(plan.scale, 0.8);
  EXPECT_EQ(ParsePlan(FormatPlan(plan))->scale, 0.8);
  plan.scale = 0.00001;
  EXPECT_EQ(ParsePlan(FormatPlan(plan))->scale, 0.00001);
}

TEST(PlanFormat, LayoutAndLabelsDoNotMatter) {
  const std::string saved = FormatPlan({7, -8, 0.25, 3250, 2780, 194, 1215, 3, {1, -2, 3}});
  const PlanValues expected = *ParsePlan(saved);
  std::string relabelled;
  for (const char* number : {"7", "-8", "0.25", "3250", "2780", "194", "1215", "3", "1", "-2", "3"})
    relabelled += std::string("x ") + number + "\r\n";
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
  for (double scale : {0.0, -0.1, 2.77556e-17, 1e+300}) {
    PlanValues plan = DefaultPlan();
    plan.scale = scale;
    const auto loaded = ParsePlan(FormatPlan(plan));
    ASSERT_TRUE(loaded.has_value()) << scale;
    EXPECT_DOUBLE_EQ(loaded->scale, scale);
  }
}

TEST(PlanFormat, MalformedOrUnholdableFilesGiveNothing) {
  const std::string saved = FormatPlan(DefaultPlan());
  const std::string room_width = "\xF8\xE8\xF0\xE8\xED\xE0_\xEA\xEE\xEC\xED\xE0\xF2\xFB] ";
  const struct {
    const char* why;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"abc on line 4", Replace(saved, room_width + "3250", room_width + "abc")},
      {"12abc on line 1", Replace(saved, "[shift_X] 0", "[shift_X] 12abc")},
      {"above the 32-bit range", Replace(saved, "[shift_X] 0", "[shift_X] 2147483648")},
      {"below the 32-bit range", Replace(saved, "[shift_X] 0", "[shift_X] -2147483649")},
      {"too few offsets", saved.substr(0, saved.rfind("[", saved.size() - 3))},
      {"scale overflows a double", Replace(saved, "0.5", "1e999")},
      {"scale underflows to zero", Replace(saved, "0.5", "1e-999")},
      {"scale is not a number", Replace(saved, "0.5", "nan")},
      {"scale has no digits", Replace(saved, "0.5", "-.")},
      {"NUL instead of a label", Replace(saved, "[shift_Y]", std::string("\0", 1))},
      {"label of 1024 bytes", Replace(saved, "[shift_Y]", std::string(1024, 'L'))},
      {"plank width 0", Replace(saved, "] 194", "] 0")},
      {"plank length -1", Replace(saved, "] 1215", "] -1")},
      {"row count 0", Replace(Replace(saved, "] 2\r\n", "] 0\r\n"), "] 0\r\n", "] 0\r\n")},
      {"row count above the bound", Replace(saved, "] 2\r\n", "] 1001\r\n") + std::string(1000 * 4, '0')},
      {"room width beyond the length limit", Replace(saved, "3250", "200000000")},
      {"offset beyond the length limit", Replace(saved, "] 0\r\n\x5B\xD1", "] -200000000\r\n\x5B\xD1")},
      {"passes overflow 32 bits",
       FormatPlan({0, 0, 0.5, 100000000, 2780, 100000000, 1215, 20, std::vector<int32_t>(20, 0)})},
      {"too many planks to draw", Replace(Replace(saved, "3250", "100000000"), "] 1215", "] 1")},
      {"a joint and a number per plank exceed the items to draw",
       FormatPlan({0, 0, 0.5, 1000, 100, 1, 1, 1, {0}})},
      {"labels in view for seconds a frame", FormatPlan({0, 0, -1e-5, 3250, 78202, 1, 152, 2, {0, 0}})},
  };
  for (const auto& c : cases) EXPECT_FALSE(ParsePlan(c.text).has_value()) << c.why;
}

TEST(PlanFormat, LongestLabelStillLoads) {
  const std::string saved = FormatPlan(DefaultPlan());
  EXPECT_TRUE(ParsePlan(Replace(saved, "[shift_Y]", std::string(1023, 'L'))).has_value());
}

TEST(PlanLimits, DefaultAndLargeHallsFit) {
  EXPECT_TRUE(PlanFitsLimits(DefaultPlan()));
  EXPECT_TRUE(PlanFitsLimits({0, 0, 0.01, 100000, 100000, 194, 1215, 3, {0, 0, 0}}));
  EXPECT_TRUE(PlanFitsLimits({0, 0, 0.5, -5, -5, 1, 1, 1, {0}}));
  EXPECT_FALSE(PlanFitsLimits({0, 0, 0.5, 3250, 2780, 194, 1215, 2, {0}})) << "offsets must match the row count";
}

}  // namespace
