// The window half of the test-only access in standin/testing.h.
#include <QCoreApplication>

#include "faults.h"
#include "standin/testing.h"
#include "win32_classes.h"
#include "win32_client_area.h"
#include "win32_create_window.h"
#include "win32_mouse.h"
#include "win32_queue.h"
#include "win32_top_level.h"

namespace standin {

void ResetWindowFaults() { FailNextCreateWindow(false); }

}  // namespace standin

namespace standin::testing {

void FailNextCreateWindow() { standin::FailNextCreateWindow(true); }

void ResetFaults() {
  ResetWindowFaults();
  ResetGdiplusFaults();
}

QWidget* TopLevelWidget(HWND window) {
  const Window* target = LiveWindow(window);
  return target ? target->top.data() : nullptr;
}

QWidget* ClientWidget(HWND window) {
  const Window* target = LiveWindow(window);
  return target ? target->client.data() : nullptr;
}

// No message goes to the window procedures: the objects behind them may be gone.
void ResetWindows() {
  ResetMouse();
  for (const auto& window : AllWindows()) {
    if (window->alive) Retire(*window);
  }
  if (QCoreApplication::instance())
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ClearQueue();
  ForgetClasses();
}

}  // namespace standin::testing
