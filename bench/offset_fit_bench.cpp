// The best-offset search: one slot count at a time with the widest margin on
// the default room with 2 to 10 slots and a 100 m hall of long planks; and fit
// by the fewest planks over slot counts and both offcut rules, on the trial
// room with 1 to 8 slots and a room of 2000 mm planks with 1 to 4.
#include <benchmark/benchmark.h>

#include "core/offset_fit.h"
#include "core/plan_values.h"

namespace {

void BM_Fit(benchmark::State& state, PlanValues plan) {
  const auto slots = static_cast<int32_t>(state.range(0));
  plan.row_count = slots;
  plan.row_offsets.assign(slots, 0);
  for (auto _ : state)
    benchmark::DoNotOptimize(FitOffsets(plan, slots, LayingRules{}, FitOrder::kWidestMargin));
}

void BM_FitPlan(benchmark::State& state, PlanValues plan) {
  const auto last = static_cast<int32_t>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(FitPlan(plan, 1, last, LayingRules{}, FitOrder::kFewestPlanks));
}

PlanValues Room(int32_t width, int32_t length, int32_t plank_width, int32_t plank_length) {
  return {.scale = 0.1,
          .room_width = width,
          .room_height = length,
          .plank_width = plank_width,
          .plank_height = plank_length,
          .row_count = 1,
          .row_offsets = {0}};
}

const PlanValues kDefault = DefaultPlan();
const PlanValues kHall = Room(100000, 100000, 194, 2500);
const PlanValues kTrial = Room(4200, 3650, 193, 1380);
const PlanValues kLongPlanks = Room(6000, 4000, 200, 2000);

BENCHMARK_CAPTURE(BM_Fit, default_plan, kDefault)->DenseRange(2, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fit, hall_100x100_long_planks, kHall)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FitPlan, trial_room_fewest_planks, kTrial)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FitPlan, room_6000x4000_fewest_planks, kLongPlanks)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
