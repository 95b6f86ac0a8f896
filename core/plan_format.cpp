#include "core/plan_format.h"

#include <algorithm>
#include <charconv>

#include "core/int32_range.h"
#include "core/plan_labels.h"
#include "core/plan_limits.h"
#include "core/user_text.h"

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr size_t kMaxLabelBytes = 1023;

// The label brings its own trailing blank; without it the number would run into the label and
// SkipLabel would swallow both.
void WriteLine(std::string& out, std::string_view label, std::string_view number) {
  out += label;
  out += number;
  out += kLineEnd;
}

// Reads the plan file's words and numbers in order; the first failure ends the
// read and leaves its reason behind.
class PlanReader {
 public:
  explicit PlanReader(std::string_view text) : text_(text) {}

  // A label is whatever stands before the next whitespace or NUL, so one with a blank inside would
  // leave its second half to be read as the number.
  bool SkipLabel() {
    SkipWhitespace();
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsWhitespace(text_[pos_]) && text_[pos_] != '\0') ++pos_;
    const size_t length = pos_ - start;
    if (length == 0) {
      return Fail(start, start == text_.size() ? Say("the file ends where a label is expected")
                                               : Say("a NUL byte where a label is expected"));
    }
    if (length > kMaxLabelBytes)
      return Fail(start, Say("a label longer than {} bytes", kMaxLabelBytes));
    return true;
  }

  // Stops at the first byte that is no digit: "12abc" gives 12 and leaves "abc" to be taken as the
  // next label. The field is written only on success.
  bool ReadInteger(int32_t& value) {
    SkipWhitespace();
    const size_t start = pos_;
    const bool negative = Accept('-');
    if (!negative) Accept('+');
    const size_t digits = pos_;
    int64_t magnitude = 0;
    bool too_large = false;
    // Past 2^31 only the fact is kept; the rest of the digits are read for the message.
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
      const int digit = text_[pos_++] - '0';
      if (!too_large) magnitude = magnitude * 10 + digit;
      // 2^31 itself passes here, since -2147483648 is a valid int32_t; without the minus the range
      // test below refuses it. Once past 2^31 magnitude stops growing, so it cannot overflow
      // int64_t.
      too_large = too_large || magnitude > int64_t{1} << 31;
    }
    if (pos_ == digits) return Fail(start, Say("expected a whole number, found {}", Found(start)));
    const int64_t result = negative ? -magnitude : magnitude;
    if (too_large || !FitsInt32(result))
      return Fail(start, Say("{} is outside the whole numbers a plan holds ({} to {})",
                             Quoted(start, pos_), kInt32Min, kInt32Max));
    value = static_cast<int32_t>(result);
    return true;
  }

  bool ReadDouble(double& value) {
    SkipWhitespace();
    const size_t start = pos_;
    const bool negative = Accept('-');
    if (!negative) Accept('+');
    const size_t mantissa = pos_;
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers, while
    // a lone "." and "inf" are refused.
    size_t digits = SkipDigits();
    if (Accept('.')) digits += SkipDigits();
    if (digits == 0) return Fail(start, Say("expected a number, found {}", Found(start)));
    const size_t before_exponent = pos_;
    if (Accept('e') || Accept('E')) {
      if (!Accept('-')) Accept('+');
      if (SkipDigits() == 0) pos_ = before_exponent;  // "1e" is the number 1 followed by a word
    }
    // from_chars takes no plus sign; the sign is applied here.
    double magnitude = 0;
    const auto result = std::from_chars(text_.data() + mantissa, text_.data() + pos_, magnitude,
                                        std::chars_format::general);
    // A value such as 1e999 comes back as result_out_of_range; the end is compared too, so that
    // the span measured above is converted whole.
    if (result.ec != std::errc() || result.ptr != text_.data() + pos_)
      return Fail(start, Say("{} is too large or too small for a number", Quoted(start, pos_)));
    value = negative ? -magnitude : magnitude;
    return true;
  }

  // Whether the next word is one of the labels, each given with its trailing
  // blank; reads past it when it is.
  bool AcceptLabel(std::initializer_list<std::string_view> labels) {
    SkipWhitespace();
    for (std::string_view label : labels) {
      label.remove_suffix(1);
      const size_t end = pos_ + label.size();
      if (text_.substr(pos_, label.size()) == label &&
          (end == text_.size() || IsWhitespace(text_[end]))) {
        pos_ = end;
        return true;
      }
    }
    return false;
  }

  // The line of the next word: where the value about to be read begins.
  int NextLine() {
    SkipWhitespace();
    return LineAt(pos_);
  }
  // Lines are counted forward only, as far as reading has come.
  int LineAt(size_t pos) {
    // A CR LF pair counts once, through its LF, and a position already passed gives the line
    // reached so far.
    for (; counted_ < pos; ++counted_) line_ += text_[counted_] == '\n';
    return line_;
  }
  bool AtEnd() {
    SkipWhitespace();
    return pos_ == text_.size();
  }
  const PlanError& error() const { return error_; }

 private:
  static bool IsWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  bool Fail(size_t at, std::string reason) {
    error_ = {LineAt(at), std::move(reason)};
    return false;
  }
  // The word at a position as the user may read it: quoted, cut short, and
  // with every byte that is not printable ASCII shown as \xNN.
  std::string Found(size_t at) const {
    if (at == text_.size()) return Say("the end of the file");
    size_t end = at;
    while (end < text_.size() && !IsWhitespace(text_[end]) && text_[end] != '\0') ++end;
    if (end == at) return Quoted(at, at + 1);
    return Quoted(at, end);
  }
  std::string Quoted(size_t from, size_t to) const {
    constexpr size_t kShownBytes = 24;
    const std::string shown =
        Shown(std::string_view(text_).substr(from, std::min(to, from + kShownBytes) - from));
    return "'" + shown + (to > from + kShownBytes ? "..." : "") + "'";
  }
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
  // Invariant: line_ is 1 plus the number of LF bytes before counted_.
  size_t counted_ = 0;
  int line_ = 1;
  PlanError error_;
};

}  // namespace

std::string FormatScale(double value) {
  char buffer[64];
  const char* end =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
  const std::string_view text(buffer, static_cast<size_t>(end - buffer));
  const size_t e = text.find('e');
  if (e == std::string_view::npos) return std::string(text);
  // to_chars writes at least two exponent digits; the file always has three.
  const std::string_view digits = text.substr(e + 2);
  // Keeps everything through the exponent's sign: 1e-05 splits into "1e-" and "05", gets one zero
  // and becomes 1e-005.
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
  if (plan.shortest_carried != 0)
    WriteLine(out, kLabelShortestCarried, std::to_string(plan.shortest_carried));
  return out;
}

std::optional<PlanValues> ParsePlan(std::string_view text, PlanError* error) {
  PlanReader reader(text);
  PlanValues plan;
  // The line each field's value begins on, for a limit that names the field.
  std::vector<int> lines;
  auto fail = [error](PlanError why) -> std::optional<PlanValues> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  auto integer = [&](int32_t& field) {
    if (!reader.SkipLabel()) return false;
    lines.push_back(reader.NextLine());
    return reader.ReadInteger(field);
  };
  auto floating = [&](double& field) {
    if (!reader.SkipLabel()) return false;
    lines.push_back(reader.NextLine());
    return reader.ReadDouble(field);
  };
  const bool header = integer(plan.shift_X) && integer(plan.shift_Y) && floating(plan.scale) &&
                      integer(plan.room_width) && integer(plan.room_height) &&
                      integer(plan.plank_width) && integer(plan.plank_height) &&
                      integer(plan.row_count);
  if (!header) return fail(reader.error());
  // The row count is checked before it sizes anything.
  if (plan.row_count < 1 || plan.row_count > kMaxRowCount) {
    return fail(
        {lines[kRowCount], Say("row count {} is outside 1 to {}", plan.row_count, kMaxRowCount)});
  }
  plan.row_offsets.resize(plan.row_count);
  for (size_t i = 0; i < plan.row_offsets.size(); ++i) {
    if (reader.AtEnd()) {
      return fail({0, Say("{} row offsets for {} rows", i, plan.row_count)});
    }
    if (!integer(plan.row_offsets[i])) return fail(reader.error());
  }
  // The one line that may follow the offsets, found by its label: text that
  // follows them otherwise is ignored, as readers that stop there ignore this.
  if (reader.AcceptLabel({kLabelShortestCarried, kLabelShortestCarriedUtf8})) {
    lines.push_back(reader.NextLine());
    if (!reader.ReadInteger(plan.shortest_carried)) return fail(reader.error());
  }
  if (const auto breach = FindLimitBreach(plan))
    return fail({breach->field ? lines[*breach->field] : 0, breach->reason});
  return plan;
}

std::string DescribePlanError(std::string_view file_name, const PlanError& error) {
  std::string out(file_name);
  if (error.line > 0) out += ":" + std::to_string(error.line);
  return out + ": " + error.reason;
}
