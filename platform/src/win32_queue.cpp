#include "win32_queue.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <deque>
#include <optional>

#include "application.h"
#include "win32_dialog.h"
#include "win32_top_level.h"
#include "win32_window.h"

namespace standin {

namespace {

std::deque<MSG> posted;
std::optional<int> quit_code;

DWORD MessageTime() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return static_cast<DWORD>(clock.elapsed());
}

MSG Stamped(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{window, message, wParam, lParam, MessageTime(), {}};
  GetCursorPos(&msg.pt);
  return msg;
}

bool Passes(const MSG& msg, HWND window, UINT first, UINT last) {
  if (window && msg.hwnd != window) return false;
  return (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
}

bool TakePosted(MSG* msg, HWND window, UINT first, UINT last) {
  for (auto it = posted.begin(); it != posted.end(); ++it) {
    if (!Passes(*it, window, first, last)) continue;
    *msg = *it;
    posted.erase(it);
    return true;
  }
  return false;
}

// WM_QUIT ignores the filter, as on the platform.
bool TakeQuit(MSG* msg) {
  if (!quit_code) return false;
  *msg = Stamped(nullptr, WM_QUIT, static_cast<WPARAM>(*quit_code), 0);
  quit_code.reset();
  return true;
}

// A window stays invalid, and so keeps getting WM_PAINT, until BeginPaint validates it.
bool NextPaint(MSG* msg, HWND window, UINT first, UINT last) {
  for (const auto& candidate : AllWindows()) {
    if (!candidate->alive || candidate->invalid.isEmpty() || !candidate->top ||
        !candidate->top->isVisible()) {
      continue;
    }
    const MSG paint = Stamped(HandleOf(*candidate), WM_PAINT, 0, 0);
    if (!Passes(paint, window, first, last)) continue;
    *msg = paint;
    return true;
  }
  return false;
}

}  // namespace

bool PumpMessage(MSG* msg, HWND window, UINT first, UINT last, const std::function<bool()>& stop) {
  EnsureQtApplication();
  for (;;) {
    QCoreApplication::processEvents();
    if (stop && stop()) return false;
    if (TakePosted(msg, window, first, last) || TakeQuit(msg) ||
        NextPaint(msg, window, first, last)) {
      return true;
    }
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void ClearQueue() {
  posted.clear();
  quit_code.reset();
}

}  // namespace standin

using standin::LiveWindow;

BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filter_min, UINT filter_max) {
  if (!msg || (window && !LiveWindow(window))) return -1;
  standin::EnsureQtApplication();
  // Called from the program's own loop, outside every Qt event handler: windows
  // destroyed from there can be deleted now, which Qt would not do on its own
  // without a running QEventLoop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  standin::PumpMessage(msg, window, filter_min, filter_max, nullptr);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

// The program reads only WM_KEYDOWN and WM_KEYUP: no WM_CHAR is made.
BOOL WINAPI TranslateMessage(const MSG*) { return FALSE; }

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg || !LiveWindow(msg->hwnd)) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !LiveWindow(window)) return FALSE;
  auto& posted = standin::posted;
  // A move still waiting at the end of the queue is replaced, as the platform does.
  if (message == WM_MOUSEMOVE && !posted.empty() && posted.back().message == WM_MOUSEMOVE &&
      posted.back().hwnd == window) {
    posted.pop_back();
  }
  posted.push_back(standin::Stamped(window, message, wParam, lParam));
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
  return TRUE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  standin::Window* target = LiveWindow(window);
  if (!target) return standin::SendDialogMessage(window, message, wParam, lParam);
  return target->window_class.procedure(window, message, wParam, lParam);
}

void WINAPI PostQuitMessage(int exit_code) {
  standin::quit_code = exit_code;
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
}
