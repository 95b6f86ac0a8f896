// Runs the real application through start-up, message loop and shutdown, with
// a test's steps carried out inside the loop: each step runs from a message of
// its own, after everything posted before it has been handled, and the window
// is closed after the last one.
#pragma once

#include <QApplication>
#include <functional>
#include <vector>

#include "plan/game.h"
#include "standin/testing.h"

class ScriptedGame : public CGame {
 public:
  static constexpr UINT kStep = WM_APP + 7;

  std::vector<std::function<void()>> steps;
  int cleanups = 0;

  bool Setup() override {
    PostMessageA(g_mainWindow, kStep, 0, 0);
    return true;
  }

  void Cleanup() override { ++cleanups; }

  void OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != kStep) return CGame::OnUserMessage(message, wParam, lParam);
    // A box's own loop dispatches posted messages too; the next step waits until it is closed.
    if (QApplication::activeModalWidget()) {
      PostMessageA(g_mainWindow, kStep, 0, 0);
      return;
    }
    if (next_ < steps.size()) steps[next_++]();
    PostMessageA(g_mainWindow, next_ < steps.size() ? kStep : WM_CLOSE, 0, 0);
  }

  BitmapObject* BackBuffer() const { return back_buffer; }
  GraphicsObject* WindowGraphics() const { return window_graphics; }
  size_t StepsRun() const { return next_; }

 private:
  size_t next_ = 0;
};

// Puts the frame's globals and the stand-in back to a fresh process's state.
inline void ResetFrame() {
  standin::testing::ResetWindows();
  standin::testing::ResetFaults();
  g_app = nullptr;
  g_mainWindow = nullptr;
  g_instance = nullptr;
  g_clientWidth = 0;
  g_clientHeight = 0;
  g_target = nullptr;
}

inline int RunGame(CGame& game) {
  ResetFrame();
  return game.Run(GetModuleHandleA(nullptr));
}
