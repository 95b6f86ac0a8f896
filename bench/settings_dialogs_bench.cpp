// The settings dialogs' waits: from the command to the dialog on screen,
// "Подобрать" for the default room, and the figures line that follows every
// keystroke in "Кол-во шагов".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <chrono>
#include <cstdlib>
#include <string>

#include "core/plan_settings.h"
#include "plan/game.h"
#include "plan/settings_texts.h"
#include "support/bench_game.h"
#include "support/bench_plans.h"

namespace {

constexpr WPARAM kCommands[] = {40016, 40017, 40018};

// Notes when a dialog is first shown and then cancels it, as Escape does.
class FirstPaint : public QObject {
 public:
  std::chrono::steady_clock::time_point shown;
  bool waiting = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog && event->type() == QEvent::Show && waiting) {
      waiting = false;
      shown = std::chrono::steady_clock::now();
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    }
    return false;
  }
};

void BM_DialogOnScreen(benchmark::State& state, WPARAM command) {
  BenchGame& game = Game();
  FirstPaint watcher;
  QApplication::instance()->installEventFilter(&watcher);
  for (auto _ : state) {
    watcher.waiting = true;
    const auto start = std::chrono::steady_clock::now();
    game.OnCommand(command, 0);
    state.SetIterationTime(std::chrono::duration<double>(watcher.shown - start).count());
  }
  QApplication::instance()->removeEventFilter(&watcher);
}

SlotsSettings DefaultRoomWithSlots(int32_t count) {
  SlotsSettings settings{DefaultPlan(), LayingRules{}};
  settings.plan.row_count = count;
  settings.plan.row_offsets.assign(count, 0);
  return settings;
}

void BM_Fit(benchmark::State& state) {
  const SlotsSettings settings = DefaultRoomWithSlots(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(FitSlots(settings));
}

// What one keystroke in the offsets field costs: the fields read into a plan
// and the line of its figures.
void BM_FiguresLine(benchmark::State& state, const PlanValues& plan) {
  const SlotsEntry entry{.slot_count = std::to_string(plan.row_count),
                         .offsets = OffsetsText(plan.row_offsets),
                         .min_piece = "300",
                         .min_stagger = "300",
                         .shortest_carried = "0"};
  for (auto _ : state) {
    const auto read = ApplySlots(plan, entry);
    benchmark::DoNotOptimize(FiguresText(std::get<SlotsSettings>(read)));
  }
}

}  // namespace

BENCHMARK(BM_Fit)->DenseRange(2, 10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  const char* names[] = {"room", "plank", "slots"};
  for (int i = 0; i < 3; ++i) {
    benchmark::RegisterBenchmark((std::string("BM_DialogOnScreen/") + names[i]).c_str(),
                                 BM_DialogOnScreen, kCommands[i])
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  for (const BenchPlan& plan : kBenchPlans) {
    benchmark::RegisterBenchmark((std::string("BM_FiguresLine/") + plan.name).c_str(),
                                 BM_FiguresLine, plan.values)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
