// The application with its real window on the stand-in, for the benchmarks: a
// CGame started without a message loop, its client area 1600 x 900.
#pragma once

#include <QApplication>
#include <QWidget>
#include <cstdlib>

#include "plan/game.h"
#include "standin/testing.h"
#include "support/bench_plans.h"

class BenchGame : public CGame {
 public:
  static constexpr int kWidth = 1600;
  static constexpr int kHeight = 900;

  bool Setup() override { return true; }
  void Start() {
    GdiplusStartup(&gdiplus_token, &startup_input, nullptr);
    CreatePalette();
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = WndProc;
    window_class.lpszClassName = "VantrelBench";
    RegisterClassA(&window_class);
    g_mainWindow = CreateWindowExA(0, "VantrelBench", "Tessavo", WS_OVERLAPPEDWINDOW, 0, 0, kWidth,
                                   kHeight, nullptr, nullptr, nullptr, this);
    ShowWindow(g_mainWindow, SW_SHOW);
    // Grow the frame until the client area is exactly the measured size.
    QWidget* client = standin::testing::ClientWidget(g_mainWindow);
    QWidget* top = standin::testing::TopLevelWidget(g_mainWindow);
    top->resize(top->size() + (QSize(kWidth, kHeight) - client->size()));
    QApplication::processEvents();
    ResizeSurfaces();
    if (g_clientWidth != kWidth || g_clientHeight != kHeight) std::abort();
  }
  void Use(const BenchPlan& plan) { ApplyPlan(plan.values); }
  void Present() { CDirect::Render(); }
};

// The one game of a benchmark program, started at its first use.
inline BenchGame& Game() {
  static BenchGame* game = [] {
    auto* created = new BenchGame;
    created->Start();
    return created;
  }();
  return *game;
}
