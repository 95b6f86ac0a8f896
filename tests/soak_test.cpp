// Hours of panning, row dragging and zooming, compressed: pointer moves and zoom
// steps go through the real window and message loop, one step each, and the
// process's memory must not grow once the first rounds have warmed up Qt's and
// the stand-in's caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "support/client_input.h"
#include "support/process_memory.h"
#include "support/scripted_game.h"

namespace {

constexpr int kRounds = 50;
constexpr int kWarmUpRounds = 5;
constexpr int kMovesPerDrag = 1000;  // a pan and a row drag per round: 100000 moves in all
constexpr int kAmplitude = 250;      // pixels; each drag sweeps out and back twice
constexpr int kZoomStepsPerRound = 20;
constexpr long kAllowedGrowthKiB = 5 * 1024;

// Out to kAmplitude and back: after a whole number of sweeps the pointer is where it began.
int Sweep(int move) {
  const int phase = move % (2 * kAmplitude);
  return phase < kAmplitude ? phase : 2 * kAmplitude - phase;
}

class CountingGame : public ScriptedGame {
 public:
  void Render() override {
    ++renders;
    ScriptedGame::Render();
  }
  long renders = 0;
};

TEST(Soak, DraggingAndZoomingDoNotGrowMemory) {
  CountingGame game;
  long start_kib = 0, peak_kib = 0, end_kib = 0, start_rss = 0, end_rss = 0;

  // Each drag checks at the far end of its first sweep that the moves arrived.
  auto drag = [&](Qt::MouseButton button, QPoint from, int dx_per_pixel,
                  std::function<void()> at_peak) {
    game.steps.push_back([=] { Mouse(QEvent::MouseButtonPress, button, button, from); });
    for (int move = 1; move <= kMovesPerDrag; ++move) {
      const QPoint at = from + QPoint(Sweep(move) * dx_per_pixel, Sweep(move));
      game.steps.push_back([=] { Mouse(QEvent::MouseMove, Qt::NoButton, button, at); });
      if (move == kAmplitude) game.steps.push_back(at_peak);
    }
    game.steps.push_back([=] { Mouse(QEvent::MouseButtonRelease, button, Qt::NoButton, from); });
  };
  for (int round = 0; round < kRounds; ++round) {
    game.steps.push_back([&] {
      // A pan sweeps the view and lands back on it; the right press must then hit row 0.
      EXPECT_EQ(game.shift_X, 0);
      EXPECT_EQ(game.shift_Y, 0);
      EXPECT_EQ(game.row_offsets, (std::vector<int32_t>{0, 0}));
      EXPECT_NEAR(game.scale, 0.5, 1e-9);
    });
    drag(Qt::LeftButton, {200, 200}, 1, [&] {
      EXPECT_EQ(game.shift_X, kAmplitude);
      EXPECT_EQ(game.shift_Y, kAmplitude);
    });
    drag(Qt::RightButton, {10, 300}, 0, [&] { EXPECT_EQ(game.row_offsets[0], kAmplitude); });
    for (int step = 0; step < kZoomStepsPerRound / 4; ++step) {
      game.steps.push_back([] { Wheel(120); });
      game.steps.push_back([] { KeyClick(Qt::Key_Plus, Qt::KeypadModifier, "+"); });
      game.steps.push_back([] { KeyClick(Qt::Key_Minus, Qt::KeypadModifier, "-"); });
      game.steps.push_back([] { Wheel(-120); });
    }
    game.steps.push_back([&, round] {
      const long now = MemoryKiB();
      if (round + 1 == kWarmUpRounds) {
        start_kib = now;
        start_rss = ResidentKiB();
      }
      if (round + 1 >= kWarmUpRounds) peak_kib = std::max(peak_kib, now);
      end_kib = now;
      end_rss = ResidentKiB();
    });
  }

  const auto began = std::chrono::steady_clock::now();
  ASSERT_EQ(RunGame(game), 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  ResetFrame();

  const long moves = 2L * kMovesPerDrag * kRounds;
  ASSERT_EQ(game.StepsRun(), game.steps.size());
  EXPECT_GE(game.renders, moves + kZoomStepsPerRound * kRounds)
      << "every move and zoom step redraws";
  std::printf(
      "soak: %ld moves, %d zoom steps, %ld renders in %.1f s; after %d warm-up rounds and at "
      "the end: VmRSS %ld and %ld KiB, measured %ld and %ld KiB (at most %ld)\n",
      moves, kZoomStepsPerRound * kRounds, game.renders, seconds, kWarmUpRounds, start_rss, end_rss,
      start_kib, end_kib, peak_kib);
  EXPECT_LE(peak_kib - start_kib, kAllowedGrowthKiB);
}

}  // namespace
