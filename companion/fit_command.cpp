#include "companion/fit_command.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <limits>
#include <vector>

#include "companion/plan_io.h"
#include "core/offset_fit.h"
#include "core/plan_format.h"
#include "core/plan_limits.h"

namespace {

struct SlotRange {
  int32_t first = 0, last = 0;
};

int32_t ParseCount(std::string_view text, const std::string& whole) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxRowCount)
    throw CommandError("--slots: expected N or A-B with counts from 1 to " +
                       std::to_string(kMaxRowCount) + ", found '" + whole + "'");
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
  if (range.first > range.last) throw CommandError("--slots: " + text + " is an empty range");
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

std::string Summary(const PlanValues& plan, const LayingRules& rules) {
  const PlanReport report = ReportPlan(plan, rules);
  auto number = [](const std::optional<int64_t>& value) {
    return value ? std::to_string(*value) : std::string("none");
  };
  std::string out = std::to_string(plan.row_count) + " slots, offsets";
  for (int32_t offset : plan.row_offsets) out += " " + std::to_string(offset);
  return out + ": margin " + number(report.margin) + ", " + std::to_string(report.planks_to_buy) +
         " planks to buy, shortest cut piece " + number(report.shortest_piece) +
         ", smallest stagger " + number(report.smallest_stagger);
}

// Which rules hold the margin down: the pieces and staggers that set it.
std::string Binding(const PlanValues& plan, const LayingRules& rules) {
  const PlanReport report = ReportPlan(plan, rules);
  std::vector<std::string> binding;
  if (report.shortest_piece && *report.shortest_piece - rules.min_piece == report.margin) {
    binding.push_back("min-piece (row " + std::to_string(*report.shortest_piece_row) +
                      ": a cut piece of " + std::to_string(*report.shortest_piece) + ")");
  }
  if (report.smallest_stagger && *report.smallest_stagger - rules.min_stagger == report.margin) {
    binding.push_back("min-stagger (rows " + std::to_string(*report.smallest_stagger_row) +
                      " and " + std::to_string(*report.smallest_stagger_row + 1) + ": end joints " +
                      std::to_string(*report.smallest_stagger) + " apart)");
  }
  std::string out;
  for (const std::string& rule : binding) out += (out.empty() ? "" : " and ") + rule;
  return out;
}

PlanValues WithSlots(PlanValues plan, const FittedOffsets& fitted) {
  plan.row_count = static_cast<int32_t>(fitted.offsets.size());
  plan.row_offsets = fitted.offsets;
  return plan;
}

bool Before(const FittedOffsets& a, const FittedOffsets& b) {
  const int64_t top = std::numeric_limits<int64_t>::max();
  const int64_t ma = a.margin.value_or(top), mb = b.margin.value_or(top);
  return ma > mb || (ma == mb && a.planks_to_buy < b.planks_to_buy);
}

}  // namespace

int RunFit(const FitRequest& request) {
  const PlanValues plan = ReadPlanArgument(request.file);
  const SlotRange range = ParseSlots(request.slots, plan.row_count);
  std::optional<FittedOffsets> best;
  for (int32_t slots = range.first; slots <= range.last; ++slots) {
    PlanValues tried = plan;
    tried.row_count = slots;
    tried.row_offsets.assign(slots, 0);
    if (const auto breach = FindLimitBreach(tried))
      throw CommandError(std::to_string(slots) + " slots: " + breach->reason);
    if (const auto too_large = FitTooLarge(tried, slots)) throw CommandError(*too_large);
    Progress progress("searching the offsets of " + std::to_string(slots) + " slots");
    const std::optional<FittedOffsets> found =
        FitOffsets(tried, slots, request.rules, std::ref(progress));
    if (!found) {
      throw CommandError("the search for offsets of " + std::to_string(slots) +
                         " slots that keep rows two apart grew too long; try fewer slots");
    }
    const FittedOffsets& fitted = *found;
    if (range.first != range.last) {
      std::cout << slots << " slots: margin "
                << (fitted.margin ? std::to_string(*fitted.margin) : "none") << ", "
                << fitted.planks_to_buy << " planks to buy\n";
    }
    if (!best || Before(fitted, *best)) best = fitted;
  }
  const PlanValues fitted = WithSlots(plan, *best);
  std::cout << "before: " << Summary(plan, request.rules) << "\n";
  std::cout << "best:   " << Summary(fitted, request.rules) << "\n";
  const bool met = !best->margin || *best->margin >= 0;
  if (met) {
    std::cout << "every rule met\n";
  } else {
    std::cout << "no offsets meet the rules; the best compromise is held by "
              << Binding(fitted, request.rules) << "\n";
  }
  std::cout.flush();
  if (request.output) WriteOutput(*request.output, FormatPlan(fitted), true);
  return met ? 0 : 1;
}
