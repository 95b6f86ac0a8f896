// The companion's report of the measured plans: the layout's figures and the
// text and JSON a user reads.
#include <benchmark/benchmark.h>

#include "companion/report_output.h"
#include "core/cut_list.h"
#include "core/plan_report.h"
#include "support/bench_plans.h"

namespace {

// ReportPlan runs inside the loop, so every iteration pays for the layout as well as for turning
// it into text or JSON; the json flag picks the writer.
void BM_Report(benchmark::State& state, const BenchPlan& bench, bool json) {
  const PlanValues& plan = bench.values;
  const LayingRules rules;
  for (auto _ : state) {
    const PlanReport report = ReportPlan(plan, rules);
    benchmark::DoNotOptimize(json ? ReportJson(plan, report, rules)
                                  : ReportText("save.txt", plan, report, rules));
  }
}

// The report is made once, before the loop, so the time is that of CutList alone.
void BM_CutList(benchmark::State& state, const BenchPlan& bench) {
  const PlanValues& plan = bench.values;
  const PlanReport report = ReportPlan(plan, LayingRules{});
  for (auto _ : state) benchmark::DoNotOptimize(CutList(plan, report));
}

// The bool exists to run the lambda while globals are initialised, ahead of main, because the
// benchmarks' names come from the plan table at run time. kBenchPlans must therefore be ready by
// then.
const bool registered = [] {
  for (const BenchPlan& plan : kBenchPlans) {
    benchmark::RegisterBenchmark((std::string("BM_Report/") + plan.name).c_str(), BM_Report, plan,
                                 false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_ReportJson/") + plan.name).c_str(), BM_Report,
                                 plan, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_CutList/") + plan.name).c_str(), BM_CutList, plan)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
