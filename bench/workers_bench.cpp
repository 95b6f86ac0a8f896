// What sharing work out to the threads costs beside the work itself: a big
// frame's batches each share twice, from the thread behind the caller.
#include <benchmark/benchmark.h>

#include <atomic>

#include "gdiplus_workers.h"

namespace {

void BM_ShareWork(benchmark::State& state) {
  const int tasks = static_cast<int>(state.range(0));
  std::atomic<int> sink = 0;
  for (auto _ : state) {
    if (!standin::ShareWork(tasks, [&sink](int i) { sink += i; })) state.SkipWithError("failed");
  }
  benchmark::DoNotOptimize(sink.load());
}

// Handed over, shared out from behind and waited for, as a batch is.
void BM_ShareWorkFromBehind(benchmark::State& state) {
  std::atomic<int> sink = 0, failed = 0;
  for (auto _ : state) {
    standin::RunInBackground([&sink, &failed] {
      for (int job = 0; job < 2; ++job) {
        if (!standin::ShareWork(30, [&sink](int i) { sink += i; })) ++failed;
      }
    });
    standin::WaitForBackground();
  }
  if (failed != 0) state.SkipWithError("failed");
  benchmark::DoNotOptimize(sink.load());
}

BENCHMARK(BM_ShareWork)->Arg(1)->Arg(15)->Arg(60)->UseRealTime();
BENCHMARK(BM_ShareWorkFromBehind)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
