#include "core/plan_settings.h"

#include <algorithm>
#include <charconv>
#include <functional>

#include "core/plan_limits.h"

namespace {

constexpr WholeRange kSizeRange{1, kMaxLength};
constexpr WholeRange kOffsetRange{-kMaxLength, kMaxLength};
constexpr WholeRange kSlotsRange{1, kMaxRowCount};
constexpr WholeRange kRuleRange{0, kMaxLength};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// An optional minus and digits, nothing else; a value past 64 bits counts as
// out of range, as every range lies well inside them.
std::optional<int64_t> ParseWhole(std::string_view text, bool& too_long) {
  too_long = false;
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size() || text.empty()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    too_long = true;
    return std::nullopt;
  }
  if (error != std::errc()) return std::nullopt;
  return value;
}

// A field's number, or what is wrong with it.
std::variant<int64_t, FieldProblem> ReadField(SettingsField field, std::string_view text,
                                              WholeRange range) {
  text = Trimmed(text);
  if (text.empty()) return FieldProblem{field, FieldProblem::Kind::kEmpty, range};
  bool too_long = false;
  const std::optional<int64_t> value = ParseWhole(text, too_long);
  if (!value && !too_long) return FieldProblem{field, FieldProblem::Kind::kNotWhole, range};
  if (!value || *value < range.min || *value > range.max)
    return FieldProblem{field, FieldProblem::Kind::kOutOfRange, range};
  return *value;
}

// Offsets separated by blanks or commas; an empty list is a problem, as is
// an empty item between two commas.
std::variant<std::vector<int64_t>, FieldProblem> ReadOffsets(std::string_view text) {
  const auto problem = [](FieldProblem::Kind kind) {
    return FieldProblem{SettingsField::kOffsets, kind, kOffsetRange};
  };
  std::vector<int64_t> offsets;
  bool item_expected = false;
  size_t at = 0;
  while (at < text.size()) {
    if (IsBlank(text[at])) {
      ++at;
    } else if (text[at] == ',') {
      if (item_expected || offsets.empty()) return problem(FieldProblem::Kind::kNotWhole);
      item_expected = true;
      ++at;
    } else {
      const size_t end = text.find_first_of(" \t,", at);
      const std::string_view item = text.substr(at, end == std::string_view::npos ? end : end - at);
      const auto read = ReadField(SettingsField::kOffsets, item, kOffsetRange);
      if (const auto* problem_found = std::get_if<FieldProblem>(&read)) return *problem_found;
      offsets.push_back(std::get<int64_t>(read));
      item_expected = false;
      at += item.size();
    }
  }
  if (offsets.empty()) return problem(FieldProblem::Kind::kEmpty);
  if (item_expected) return problem(FieldProblem::Kind::kNotWhole);
  return offsets;
}

// Reads the fields in order; the first problem ends the reading.
class FieldReader {
 public:
  int64_t Read(SettingsField field, std::string_view text, WholeRange range) {
    if (problem_) return range.min;
    auto read = ReadField(field, text, range);
    if (auto* found = std::get_if<FieldProblem>(&read)) {
      problem_ = *found;
      return range.min;
    }
    return std::get<int64_t>(read);
  }
  std::vector<int64_t> ReadOffsetList(std::string_view text) {
    if (problem_) return {};
    auto read = ReadOffsets(text);
    if (auto* found = std::get_if<FieldProblem>(&read)) {
      problem_ = *found;
      return {};
    }
    return std::get<std::vector<int64_t>>(read);
  }
  const std::optional<FieldProblem>& problem() const { return problem_; }

 private:
  std::optional<FieldProblem> problem_;
};

// Where the plan made with a field's value is one a load refuses, the range
// of that field's values that it would accept, found by halving: the plan's
// size grows one way with each field. Nothing when no value of the field in
// its range makes the plan pass.
std::optional<WholeRange> PassingRange(WholeRange range, int64_t value,
                                       const std::function<bool(int64_t)>& passes) {
  if (passes(range.min)) {
    int64_t low = range.min, high = value - 1;  // low passes
    while (low < high) {
      const int64_t middle = low + (high - low + 1) / 2;
      if (passes(middle)) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    return WholeRange{range.min, low};
  }
  if (passes(range.max)) {
    int64_t low = value + 1, high = range.max;  // high passes
    while (low < high) {
      const int64_t middle = low + (high - low) / 2;
      if (passes(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return WholeRange{high, range.max};
  }
  return std::nullopt;
}

struct TunableField {
  SettingsField field;
  WholeRange range;
  int64_t value;
  std::function<PlanValues(int64_t)> plan_with;
};

// The first field, in the dialog's order, whose range holds a value that
// makes the plan pass; a problem naming the first field when none does.
FieldProblem TooLarge(const std::vector<TunableField>& fields) {
  for (const TunableField& tunable : fields) {
    const auto passes = [&](int64_t value) { return PlanFitsLimits(tunable.plan_with(value)); };
    if (auto range = PassingRange(tunable.range, tunable.value, passes))
      return {tunable.field, FieldProblem::Kind::kPlanTooLarge, *range};
  }
  return {fields.front().field, FieldProblem::Kind::kPlanTooLarge, fields.front().range};
}

PlanValues WithOffsetsWithin(PlanValues plan, int64_t bound) {
  for (int32_t& offset : plan.row_offsets)
    offset = static_cast<int32_t>(std::clamp<int64_t>(offset, -bound, bound));
  return plan;
}

PlanValues WithSlots(PlanValues plan, int64_t slots) {
  plan.row_count = static_cast<int32_t>(slots);
  plan.row_offsets.resize(slots, 0);
  return plan;
}

}  // namespace

SettingsResult<PlanValues> ApplyRoom(const PlanValues& plan, const RoomEntry& entry) {
  FieldReader reader;
  const int64_t width = reader.Read(SettingsField::kRoomWidth, entry.width, kSizeRange);
  const int64_t height = reader.Read(SettingsField::kRoomHeight, entry.height, kSizeRange);
  // The gap leaves at least a unit of floor each way.
  const WholeRange gap_range{0, (std::min(width, height) - 1) / 2};
  const int64_t gap = reader.Read(SettingsField::kGap, entry.gap, gap_range);
  if (reader.problem()) return *reader.problem();
  const auto with_room = [&](int64_t room_width, int64_t room_height) {
    PlanValues changed = plan;
    changed.room_width = static_cast<int32_t>(room_width - 2 * gap);
    changed.room_height = static_cast<int32_t>(room_height - 2 * gap);
    return changed;
  };
  PlanValues changed = with_room(width, height);
  if (PlanFitsLimits(changed)) return changed;
  return TooLarge({
      {SettingsField::kRoomWidth,
       {2 * gap + 1, kMaxLength},
       width,
       [&](int64_t value) { return with_room(value, height); }},
      {SettingsField::kRoomHeight,
       {2 * gap + 1, kMaxLength},
       height,
       [&](int64_t value) { return with_room(width, value); }},
  });
}

SettingsResult<PlanValues> ApplyPlank(const PlanValues& plan, const PlankEntry& entry) {
  FieldReader reader;
  const int64_t width = reader.Read(SettingsField::kPlankWidth, entry.width, kSizeRange);
  const int64_t length = reader.Read(SettingsField::kPlankLength, entry.length, kSizeRange);
  if (reader.problem()) return *reader.problem();
  const auto with_plank = [&](int64_t plank_width, int64_t plank_length) {
    PlanValues changed = plan;
    changed.plank_width = static_cast<int32_t>(plank_width);
    changed.plank_height = static_cast<int32_t>(plank_length);
    return changed;
  };
  PlanValues changed = with_plank(width, length);
  if (PlanFitsLimits(changed)) return changed;
  return TooLarge({
      {SettingsField::kPlankWidth, kSizeRange, width,
       [&](int64_t value) { return with_plank(value, length); }},
      {SettingsField::kPlankLength, kSizeRange, length,
       [&](int64_t value) { return with_plank(width, value); }},
  });
}

SettingsResult<SlotsSettings> ApplySlots(const PlanValues& plan, const SlotsEntry& entry) {
  FieldReader reader;
  const int64_t slots = reader.Read(SettingsField::kSlots, entry.slot_count, kSlotsRange);
  const std::vector<int64_t> offsets = reader.ReadOffsetList(entry.offsets);
  const int64_t min_piece = reader.Read(SettingsField::kMinPiece, entry.min_piece, kRuleRange);
  const int64_t min_stagger =
      reader.Read(SettingsField::kMinStagger, entry.min_stagger, kRuleRange);
  const int64_t shortest_carried =
      reader.Read(SettingsField::kShortestCarried, entry.shortest_carried, kRuleRange);
  if (reader.problem()) return *reader.problem();
  SlotsSettings settings{plan,
                         {.min_piece = min_piece,
                          .min_stagger = min_stagger,
                          .min_last_row = LayingRules{}.min_last_row,
                          .min_two_apart = std::nullopt}};
  settings.plan.row_offsets.assign(offsets.begin(), offsets.end());
  settings.plan.shortest_carried = static_cast<int32_t>(shortest_carried);
  settings.plan = WithSlots(std::move(settings.plan), slots);
  if (PlanFitsLimits(settings.plan)) return settings;
  int64_t widest = 0;
  for (int64_t offset : offsets) widest = std::max(widest, std::abs(offset));
  FieldProblem problem = TooLarge({
      {SettingsField::kSlots, kSlotsRange, slots,
       [&](int64_t value) { return WithSlots(settings.plan, value); }},
      {SettingsField::kOffsets,
       {0, kMaxLength},
       widest,
       [&](int64_t bound) { return WithOffsetsWithin(settings.plan, bound); }},
  });
  // An offset may lie either side of 0, as far as the bound found.
  if (problem.field == SettingsField::kOffsets) problem.range.min = -problem.range.max;
  return problem;
}

std::string OffsetsText(const std::vector<int32_t>& offsets) {
  std::string text;
  for (int32_t offset : offsets) text += (text.empty() ? "" : " ") + std::to_string(offset);
  return text;
}

FitOutcome FitSlots(const SlotsSettings& settings) {
  const PlanValues& plan = settings.plan;
  const int32_t count = plan.row_count;
  if (auto too_large = FitTooLarge(plan, count, count, settings.rules, FitOrder::kFewestPlanks))
    return *too_large;
  PlanFit fit = FitPlan(plan, count, count, settings.rules, FitOrder::kFewestPlanks);
  if (!fit.best) return std::string("the search for these offsets grew too long");
  return std::move(fit.plan);
}
