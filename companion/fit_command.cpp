/*
 * Runs the fit command from the request to the exit code. The slot argument becomes a range of
 * counts, which is checked against the limits before FitPlan searches it; the results then go to
 * standard output and, if asked for, the best plan to a file. Progress goes to standard error,
 * apart from the results. Bad arguments and a search without any result end in a CommandError,
 * while a best plan that breaks the rules is still printed and written, with exit code 1.
 */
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

// Both ends are included, so a single count has first equal to last.
struct SlotRange {
  int32_t first = 0, last = 0;
};

// The whole text must be one number: "12x" stops at the x and is refused, as are an empty text and
// a number too large for 32 bits. The error quotes the full argument, since text may be just one
// half of a range.
int32_t ParseCount(std::string_view text, const std::string& whole) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxRowCount)
    throw CommandError(Say("--slots: expected N or A-B with counts from 1 to {}, found '{}'",
                           kMaxRowCount, Shown(whole)));
  return value;
}

// An empty text means the plan's own count, which is not checked here but by the limit check in
// RunFit. Otherwise the first dash splits the text: "2-5" gives 2 and 5, while "-3" fails on its
// empty first half and "2-5-7" on the "5-7" left for the second.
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
  // Returns to the start of the line and erases it, so that what is printed next does not run into
  // the progress text. Nothing is sent if no progress was shown.
  ~Progress() {
    if (shown_) std::cerr << "\r\033[K" << std::flush;
  }
  // Takes the share done as a fraction and cuts it to a whole percent: 0.429 shows as 42 %. Each
  // call overwrites the line before it, hence the carriage return and no line break.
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
  // The row count is passed twice: first to choose between singular and plural, then to fill the
  // first placeholder.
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
  // A rule holds the margin when its smallest value less its limit is exactly the margin: a
  // shortest piece of 250 under a limit of 300 gives -50, and is named if the margin is -50.
  // Several rules can tie, and all of them are then listed.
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
  // This rule is optional, so both its limit and the measured value must be present before they
  // are read. The rows named are two apart, against one for the stagger above.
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

// Works on a copy and keeps the number of offsets equal to the row count. The zeros only fill the
// places for the limit check; the search finds the real offsets.
PlanValues WithZeroOffsets(PlanValues plan, int32_t slots) {
  plan.row_count = slots;
  plan.row_offsets.assign(slots, 0);
  return plan;
}

// How a tried slot count laid its offcuts, for the user to read.
std::string RuleOfTry(const TriedFit& tried) {
  return tried.shortest_carried > 0 ? Say("offcuts under {} set aside", tried.shortest_carried)
                                    : Say("every offcut carried");
}

std::string Margin(const std::optional<int64_t>& margin) {
  return margin ? std::to_string(*margin) : Say("none");
}

// The length bound and how the count stands to it.
std::string Exactness(const PlanValues& plan, const PlanReport& report, const LayingRules& rules,
                      const std::optional<int64_t>& planks_at_least) {
  std::string out =
      Say("length bound: {} planks ({} rows of {} over planks of {}, rounded up)",
          report.length_bound, report.rows.size(), plan.room_height, plan.plank_height);
  if (rules.kerf > 0) out += " " + Say("with the kerf its cuts take at least");
  out += "\n";
  // The claims go from strongest to weakest. With a length bound of 40 and a search bound of 42, a
  // plan of 40 planks is the fewest possible, one of 42 the fewest of the layouts tried, and one
  // of 43 only the best found.
  if (report.planks_to_buy <= report.length_bound) return out + Say("fewest possible") + "\n";
  if (planks_at_least && report.planks_to_buy <= *planks_at_least) {
    return out +
           Say("the exact fewest of these layouts: no slot count, offsets and offcut rule tried "
               "that meet the rules need fewer, however leftovers are shared") +
           "\n";
  }
  // Quotes the higher of the two bounds; without one from the search, the length bound stands
  // alone.
  const int64_t bound = std::max(report.length_bound, planks_at_least.value_or(0));
  return out +
         Say("the best found: leftovers shared between slots may let other offsets need fewer, "
             "but no layout tried needs fewer than {}",
             bound) +
         "\n";
}

}  // namespace

int RunFit(const FitRequest& request) {
  const PlanValues plan = ReadPlanArgument(request.file);
  const SlotRange range = ParseSlots(request.slots, plan.row_count);
  const FitOrder order = request.widest_margin ? FitOrder::kWidestMargin : FitOrder::kFewestPlanks;
  // Every count is checked before any search runs: a range that cannot be
  // searched whole is refused at once, not after the searches before.
  if (const auto too_large = FitTooLarge(plan, range.first, range.last, request.rules, order))
    throw CommandError(*too_large);
  for (int32_t slots = range.first; slots <= range.last; ++slots) {
    if (const auto breach = FindLimitBreach(WithZeroOffsets(plan, slots)))
      throw CommandError(Say("{} slots: {}", slots, breach->reason));
  }
  // Held in an optional so that the line can be erased by reset() as soon as the search returns,
  // before any result is printed.
  std::optional<Progress> progress(std::in_place, Say("searching the offsets"));
  const PlanFit fit = FitPlan(plan, range.first, range.last, request.rules, order,
                              [&](double done) { (*progress)(done); });
  progress.reset();
  if (fit.tried.size() > 1) {
    for (const TriedFit& tried : fit.tried) {
      // A try without a fit was cut off. It is listed all the same, so that the reader sees which
      // counts were not settled.
      if (!tried.fitted) {
        std::cout << SayPlural("{} slot, {}: cut off, the search for its offsets grew too long",
                               "{} slots, {}: cut off, the search for their offsets grew too long",
                               tried.slot_count, tried.slot_count, RuleOfTry(tried))
                  << "\n";
        continue;
      }
      std::cout << SayPlural("{} slot, {}: margin {}, {} planks to buy",
                             "{} slots, {}: margin {}, {} planks to buy", tried.slot_count,
                             tried.slot_count, RuleOfTry(tried), Margin(tried.fitted->margin),
                             tried.fitted->planks_to_buy)
                << "\n";
    }
  }
  if (!fit.best) {
    throw CommandError(
        Say("the search for offsets grew too long for every count tried; try fewer slots"));
  }
  // fit.best is an index into the tries, and the try it names must hold a fit, as both are read
  // here without a further check.
  const FittedOffsets& best = *fit.tried[*fit.best].fitted;
  const PlanReport fitted_report = ReportPlan(fit.plan, request.rules);
  std::cout << Say("before: {}", Summary(plan, ReportPlan(plan, request.rules))) << "\n";
  std::cout << Say("best:   {}", Summary(fit.plan, fitted_report)) << "\n";
  if (fit.plan.shortest_carried > 0)
    std::cout << Say("offcuts shorter than {} are set aside", fit.plan.shortest_carried) << "\n";
  // No margin means that no piece or joint was there to measure, which counts as met; a margin of
  // 0 meets the rules exactly.
  const bool met = !best.margin || *best.margin >= 0;
  if (met) {
    std::cout << Say("every rule met") << "\n";
  } else {
    std::cout << Say("no offsets meet the rules; the best compromise is held by {}",
                     Binding(fitted_report, request.rules))
              << "\n";
  }
  if (met && order == FitOrder::kFewestPlanks)
    std::cout << Exactness(fit.plan, fitted_report, request.rules, fit.planks_at_least);
  // The last row's width is reported apart from the margin and does not change the exit code.
  for (const Violation& v : fitted_report.violations) {
    if (v.rule == Violation::Rule::kMinLastRow)
      std::cout << Say("the last row is {} wide, narrower than {} (min-last-row): the room's "
                       "width and the plank's set it, not the offsets",
                       v.value, request.rules.min_last_row)
                << "\n";
  }
  std::cout.flush();
  // The plan is written even when no offsets meet the rules, so exit code 1 can come with a
  // written file.
  if (request.output) WriteOutput(*request.output, FormatPlan(fit.plan), true);
  return met ? 0 : 1;
}
