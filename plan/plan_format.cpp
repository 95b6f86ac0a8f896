/*
 * Turns a plan into text and back, one label and one number per line. FormatPlan writes the fields
 * in a fixed order and ParsePlan reads them in that same order through a PlanReader, whose
 * position moves forward with each word or number. Labels are skipped without being compared, so
 * order alone decides which field a number lands in, and both functions must change together. Any
 * failed step makes ParsePlan return nothing.
 */
#include "plan/plan_format.h"

#include <charconv>
#include <limits>

#include "plan/plan_limits.h"
#include "plan/russian_texts.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kMaxLabelBytes = 1023;

void WriteLine(std::string& out, std::string_view label, std::string_view number) {
  out += label;
  out += number;
  out += kLineEnd;
}

// Reads the plan file's words and numbers in order; the first failure ends the read.
class PlanReader {
 public:
  explicit PlanReader(std::string_view text) : text_(text) {}

  // A label is one run of bytes without whitespace, so a label containing a space would leave its
  // second word where the number is expected. A NUL ends the run and is not whitespace, so reading
  // cannot get past it.
  bool SkipLabel() {
    SkipWhitespace();
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsWhitespace(text_[pos_]) && text_[pos_] != '\0') ++pos_;
    const size_t length = pos_ - start;
    return length > 0 && length <= kMaxLabelBytes;
  }

  // Writes value only on success; the position is not restored after a failure.
  bool ReadInteger(int32_t& value) {
    SkipWhitespace();
    const bool negative = Accept('-');
    if (!negative) Accept('+');
    const size_t digits = pos_;
    int64_t magnitude = 0;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
      magnitude = magnitude * 10 + (text_[pos_++] - '0');
      // Checking after each digit keeps the 64-bit magnitude from overflowing on long input.
      // 2147483648 itself passes here because it is the magnitude of the smallest int32_t; without
      // a minus sign the range check below refuses it.
      if (magnitude > int64_t{1} << 31) return false;
    }
    if (pos_ == digits) return false;
    const int64_t result = negative ? -magnitude : magnitude;
    if (result < std::numeric_limits<int32_t>::min() ||
        result > std::numeric_limits<int32_t>::max())
      return false;
    value = static_cast<int32_t>(result);
    return true;
  }

  // Scans the extent of the number by hand, then lets from_chars convert exactly that extent.
  bool ReadDouble(double& value) {
    SkipWhitespace();
    const bool negative = Accept('-');
    if (!negative) Accept('+');
    const size_t mantissa = pos_;
    size_t digits = SkipDigits();
    // Digits on either side of the point are enough: "5." and ".5" pass, a lone "." does not.
    if (Accept('.')) digits += SkipDigits();
    if (digits == 0) return false;
    const size_t before_exponent = pos_;
    if (Accept('e') || Accept('E')) {
      if (!Accept('-')) Accept('+');
      if (SkipDigits() == 0) pos_ = before_exponent;  // "1e" is the number 1 followed by a word
    }
    // from_chars takes no plus sign; the sign is applied here.
    double magnitude = 0;
    const auto result = std::from_chars(text_.data() + mantissa, text_.data() + pos_, magnitude,
                                        std::chars_format::general);
    // Refuses a value outside double's range, such as 1e999, and a conversion that stopped before
    // the end of the scanned text.
    if (result.ec != std::errc() || result.ptr != text_.data() + pos_) return false;
    value = negative ? -magnitude : magnitude;
    return true;
  }

 private:
  // The range from tab to carriage return includes the line feed, so line ends count as ordinary
  // blanks.
  static bool IsWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  void SkipWhitespace() {
    while (pos_ < text_.size() && IsWhitespace(text_[pos_])) ++pos_;
  }
  bool Accept(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  size_t SkipDigits() {
    const size_t start = pos_;
    while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
    return pos_ - start;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

// Keeps six significant digits: 1.23456789 becomes "1.23457", so a scale read back can differ
// slightly from the one saved.
std::string FormatScale(double value) {
  char buffer[64];
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
  const std::string_view text(buffer, static_cast<size_t>(end - buffer));
  const size_t e = text.find('e');
  if (e == std::string_view::npos) return std::string(text);
  // to_chars writes at least two exponent digits; the file always has three.
  const std::string_view digits = text.substr(e + 2);
  // The cut falls after the exponent's sign: "1e-05" splits into "1e-" and "05", and one added
  // zero gives "1e-005".
  std::string padded(text.substr(0, e + 2));
  if (digits.size() < 3) padded.append(3 - digits.size(), '0');
  padded.append(digits);
  return padded;
}

std::string FormatPlan(const PlanValues& plan) {
  std::string out;
  WriteLine(out, "[shift_X] ", std::to_string(plan.shift_X));
  WriteLine(out, "[shift_Y] ", std::to_string(plan.shift_Y));
  WriteLine(out, "[scale] ", FormatScale(plan.scale));
  WriteLine(out, kLabelRoomWidth, std::to_string(plan.room_width));
  WriteLine(out, kLabelRoomHeight, std::to_string(plan.room_height));
  WriteLine(out, kLabelPlankWidth, std::to_string(plan.plank_width));
  WriteLine(out, kLabelPlankHeight, std::to_string(plan.plank_height));
  WriteLine(out, kLabelRowCount, std::to_string(plan.row_count));
  for (int32_t offset : plan.row_offsets) WriteLine(out, kLabelRowOffset, std::to_string(offset));
  return out;
}

std::optional<PlanValues> ParsePlan(std::string_view text) {
  PlanReader reader(text);
  PlanValues plan;
  auto integer = [&reader](int32_t& field) {
    return reader.SkipLabel() && reader.ReadInteger(field);
  };
  // The && chain reads strictly left to right and stops at the first failure.
  const bool header = integer(plan.shift_X) && integer(plan.shift_Y) && reader.SkipLabel() &&
                      reader.ReadDouble(plan.scale) && integer(plan.room_width) &&
                      integer(plan.room_height) && integer(plan.plank_width) &&
                      integer(plan.plank_height) && integer(plan.row_count);
  // The row count is checked before it sizes anything.
  if (!header || plan.row_count < 1 || plan.row_count > kMaxRowCount) return std::nullopt;
  plan.row_offsets.resize(plan.row_count);
  // Fewer offsets than the row count fail the parse; text after the last one is not looked at.
  for (int32_t& offset : plan.row_offsets) {
    if (!integer(offset)) return std::nullopt;
  }
  // Checked last, because it takes the complete plan, offsets included.
  if (!PlanFitsLimits(plan)) return std::nullopt;
  return plan;
}
