// The best-offset search on the default room with 2 to 10 slots, and on a
// 100 m hall of long planks with 10 slots.
#include <benchmark/benchmark.h>

#include "core/offset_fit.h"
#include "core/plan_values.h"

namespace {

void BM_Fit(benchmark::State& state, PlanValues plan) {
  const auto slots = static_cast<int32_t>(state.range(0));
  plan.row_count = slots;
  plan.row_offsets.assign(slots, 0);
  for (auto _ : state) benchmark::DoNotOptimize(FitOffsets(plan, slots, LayingRules{}, FitOrder::kWidestMargin));
}

const PlanValues kDefault = DefaultPlan();
const PlanValues kHall{.scale = 0.01,
                       .room_width = 100000,
                       .room_height = 100000,
                       .plank_width = 194,
                       .plank_height = 2500,
                       .row_count = 10,
                       .row_offsets = std::vector<int32_t>(10, 0)};

BENCHMARK_CAPTURE(BM_Fit, default_plan, kDefault)->DenseRange(2, 10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fit, hall_100x100_long_planks, kHall)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
