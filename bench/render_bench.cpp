// Frame time: Render (clear, rows, room, panel, present) through the real
// stand-in at a 1600 x 900 client area, against Clear plus present alone;
// and a plan of the most slots loaded from its file and drawn.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/plan_file.h"
#include "core/plan_limits.h"
#include "plan/game.h"
#include "standin/testing.h"
#include "support/bench_game.h"
#include "support/bench_plans.h"

namespace {

const BenchPlan& kDefault = kBenchPlans[0];

void BM_ClearAndPresent(benchmark::State& state) {
  BenchGame& game = Game();
  game.Use(kDefault);
  for (auto _ : state) {
    game.Clear();
    game.Present();
  }
}

void BM_Render(benchmark::State& state, const BenchPlan& plan) {
  BenchGame& game = Game();
  game.Use(plan);
  game.Render();  // lays out the plan's labels, which a drag's frames then find
  for (auto _ : state) game.Render();
}

// What the Load command does with a plan of the most slots, box aside: read
// the file, take the plan, draw its frame.
void BM_LoadAndFrame(benchmark::State& state, const PlanValues& plan) {
  BenchGame& game = Game();
  const std::string file = "render_bench_plan.txt";
  if (!WritePlanFile(file, plan)) return state.SkipWithError("no plan file written");
  for (auto _ : state) {
    std::optional<PlanValues> loaded = ReadPlanFile(file);
    if (!loaded) return state.SkipWithError("the plan did not load");
    game.ApplyPlan(std::move(*loaded));
    game.Render();
  }
  std::remove(file.c_str());
}

void BM_ExportImage(benchmark::State& state, const PlanValues& plan) {
  BenchGame& game = Game();
  game.ApplyPlan(plan);
  for (auto _ : state) {
    if (!game.WriteImage()) state.SkipWithError("no picture written");
  }
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Render of the default plan and Clear plus present alone, one after the
// other in every iteration, so that both see the same state of a shared
// machine: the ratio of their medians, and each median in milliseconds.
void BM_DefaultPlanOverFloor(benchmark::State& state) {
  BenchGame& game = Game();
  game.Use(kDefault);
  std::vector<double> floor, render;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game.Clear();
    game.Present();
    const auto between = std::chrono::steady_clock::now();
    game.Render();
    const auto end = std::chrono::steady_clock::now();
    floor.push_back(std::chrono::duration<double, std::milli>(between - start).count());
    render.push_back(std::chrono::duration<double, std::milli>(end - between).count());
  }
  state.counters["floor_ms"] = Median(floor);
  state.counters["render_ms"] = Median(render);
  state.counters["ratio"] = Median(render) / Median(floor);
}

}  // namespace

BENCHMARK(BM_DefaultPlanOverFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportImage, default_plan, kDefault.values)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearAndPresent)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  // Wall time: a frame is as long as the user waits for it, whatever runs it;
  // CPU time of all the process's threads: what the frame costs the machine.
  for (const BenchPlan& plan : kBenchPlans) {
    benchmark::RegisterBenchmark((std::string("BM_Render/") + plan.name).c_str(), BM_Render, plan)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
  }
  // The most slots: in the default room, most of them past the right wall, and
  // in a room wide enough for a row of each on the floor, all of it in view.
  const BenchPlan most_slots[] = {
      {"default_room", Hall(3250, 2780, kMaxRowCount, 0.224)},
      {"wide_room", Hall(kMaxRowCount * 194 - 1, 2780, kMaxRowCount, 8e-5)},
  };
  for (const BenchPlan& plan : most_slots) {
    benchmark::RegisterBenchmark((std::string("BM_LoadAndFrame/most_slots_") + plan.name).c_str(),
                                 BM_LoadAndFrame, plan.values)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("BM_ExportImage/most_slots_") + plan.name).c_str(),
                                 BM_ExportImage, plan.values)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
