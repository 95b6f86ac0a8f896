// The companion's sheet of the measured plans: the report, the cut list and
// every page of the PDF, or the SVG of the drawing's page.
#include <benchmark/benchmark.h>

#include "companion/plan_sheet.h"
#include "core/cut_list.h"
#include "core/plan_report.h"
#include "support/bench_plans.h"

namespace {

void BM_Sheet(benchmark::State& state, const BenchPlan& bench, SheetFormat format) {
  const PlanValues& plan = bench.values;
  const LayingRules rules;
  size_t bytes = 0;
  for (auto _ : state) {
    const PlanReport report = ReportPlan(plan, rules);
    const std::string sheet =
        PlanSheet({"save.txt", format, 1}, plan, report, CutList(plan, report), rules);
    bytes = sheet.size();
    benchmark::DoNotOptimize(sheet.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

const bool registered = [] {
  for (const BenchPlan& plan : kBenchPlans) {
    benchmark::RegisterBenchmark((std::string("BM_SheetPdf/") + plan.name).c_str(), BM_Sheet, plan,
                                 SheetFormat::kPdf)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("BM_SheetSvg/") + plan.name).c_str(), BM_Sheet, plan,
                                 SheetFormat::kSvg)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
