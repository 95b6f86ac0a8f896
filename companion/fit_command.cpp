#include "companion/fit_command.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

#include "companion/plan_io.h"
#include "core/offset_fit.h"
#include "core/plan_format.h"
#include "core/plan_limits.h"
#include "core/user_text.h"

namespace {

struct SlotRange {
  int32_t first = 0, last = 0;
};

int32_t ParseCount(std::string_view text, const std::string& whole) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxRowCount)
    throw CommandError(Say("--slots: expected N or A-B with counts from 1 to {}, found '{}'",
                           kMaxRowCount, Shown(whole)));
  return value;
}

SlotRange ParseSlots(const std::string& text, int32_t file_count) {
  if (text.empty()) return {file_count, file_count};
  const size_t dash = text.find('-');
  if (dash == std::string::npos) {
    const int32_t count = ParseCount(text, text);
    return {count, count};
  }
  const SlotRange range{ParseCount(std::string_view(text).substr(0, dash), text),
                        ParseCount(std::string_view(text).substr(dash + 1), text)};
  if (range.first > range.last)
    throw CommandError(Say("--slots: {} is an empty range", Shown(text)));
  return range;
}

// A progress line on a terminal, once a search has run for a second.
class Progress {
 public:
  explicit Progress(std::string what)
      : what_(std::move(what)),
        start_(std::chrono::steady_clock::now()),
        terminal_(isatty(STDERR_FILENO)) {}
  ~Progress() {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
  }
  void operator()(double done) {
    if (!terminal_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
    shown_ = true;
    std::cerr << "\r" << what_ << ": " << static_cast<int>(done * 100) << " %" << std::flush;
  }

 private:
  std::string what_;
  std::chrono::steady_clock::time_point start_;
  bool terminal_;
  bool shown_ = false;
};

std::string Summary(const PlanValues& plan, const PlanReport& report) {
  auto number = [](const std::optional<int64_t>& value) {
    return value ? std::to_string(*value) : Say("none");
  };
  std::string offsets;
  for (int32_t offset : plan.row_offsets)
    offsets += (offsets.empty() ? "" : " ") + std::to_string(offset);
  return SayPlural(
      "{} slot, offsets {}: margin {}, {} planks to buy, shortest cut piece {}, smallest stagger "
      "{}",
      "{} slots, offsets {}: margin {}, {} planks to buy, shortest cut piece {}, smallest stagger "
      "{}",
      plan.row_count, plan.row_count, offsets, number(report.margin), report.planks_to_buy,
      number(report.shortest_piece), number(report.smallest_stagger));
}

// Which rules hold the margin down: the pieces and joints that set it.
std::string Binding(const PlanReport& report, const LayingRules& rules) {
  std::vector<std::string> binding;
  if (report.shortest_piece && *report.shortest_piece - rules.min_piece == report.margin) {
    binding.push_back(Say("min-piece (row {}: a cut piece of {})", *report.shortest_piece_row,
                          *report.shortest_piece));
  }
  if (report.smallest_stagger && *report.smallest_stagger - rules.min_stagger == report.margin) {
    binding.push_back(Say("min-stagger (rows {} and {}: end joints {} apart)",
                          *report.smallest_stagger_row, *report.smallest_stagger_row + 1,
                          *report.smallest_stagger));
  }
  if (rules.min_two_apart && report.smallest_two_apart &&
      *report.smallest_two_apart - *rules.min_two_apart == report.margin) {
    binding.push_back(Say("min-two-apart (rows {} and {}: end joints {} apart)",
                          *report.smallest_two_apart_row, *report.smallest_two_apart_row + 2,
                          *report.smallest_two_apart));
  }
  std::string out;
  for (const std::string& rule : binding) out += (out.empty() ? "" : Say(" and ")) + rule;
  return out;
}

PlanValues WithZeroOffsets(PlanValues plan, int32_t slots) {
  plan.row_count = slots;
  plan.row_offsets.assign(slots, 0);
  return plan;
}

PlanValues WithSlots(PlanValues plan, const FittedOffsets& fitted) {
  plan.row_count = static_cast<int32_t>(fitted.offsets.size());
  plan.row_offsets = fitted.offsets;
  return plan;
}

}  // namespace

int RunFit(const FitRequest& request) {
  const PlanValues plan = ReadPlanArgument(request.file);
  const SlotRange range = ParseSlots(request.slots, plan.row_count);
  // Every count is checked before any search runs: a range that cannot be
  // searched whole is refused at once, not after the searches before.
  if (const auto too_large = FitTooLarge(plan, range.first, range.last))
    throw CommandError(*too_large);
  for (int32_t slots = range.first; slots <= range.last; ++slots) {
    if (const auto breach = FindLimitBreach(WithZeroOffsets(plan, slots)))
      throw CommandError(Say("{} slots: {}", slots, breach->reason));
  }
  std::optional<FittedOffsets> best;
  for (int32_t slots = range.first; slots <= range.last; ++slots) {
    Progress progress(Say("searching the offsets of {} slots", slots));
    const std::optional<FittedOffsets> found =
        FitOffsets(WithZeroOffsets(plan, slots), slots, request.rules, FitOrder::kWidestMargin,
                   std::ref(progress));
    if (!found) {
      throw CommandError(
          Say("the search for offsets of {} slots that keep rows two apart grew too long; try "
              "fewer slots",
              slots));
    }
    const FittedOffsets& fitted = *found;
    if (range.first != range.last) {
      std::cout << SayPlural("{} slot: margin {}, {} planks to buy",
                             "{} slots: margin {}, {} planks to buy", slots, slots,
                             fitted.margin ? std::to_string(*fitted.margin) : Say("none"),
                             fitted.planks_to_buy)
                << "\n";
    }
    if (!best || BetterFit(fitted, *best, FitOrder::kWidestMargin)) best = fitted;
  }
  const PlanValues fitted = WithSlots(plan, *best);
  const PlanReport fitted_report = ReportPlan(fitted, request.rules);
  std::cout << Say("before: {}", Summary(plan, ReportPlan(plan, request.rules))) << "\n";
  std::cout << Say("best:   {}", Summary(fitted, fitted_report)) << "\n";
  const bool met = !best->margin || *best->margin >= 0;
  if (met) {
    std::cout << Say("every rule met") << "\n";
  } else {
    std::cout << Say("no offsets meet the rules; the best compromise is held by {}",
                     Binding(fitted_report, request.rules))
              << "\n";
  }
  std::cout.flush();
  if (request.output) WriteOutput(*request.output, FormatPlan(fitted), true);
  return met ? 0 : 1;
}
