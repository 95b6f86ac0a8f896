// ShowWindow, and the first WM_SIZE that comes with the first showing.
#include <windows.h>

#include "win32_min_max_info.h"
#include "win32_paint.h"
#include "win32_size_message.h"
#include "win32_top_level.h"

BOOL WINAPI ShowWindow(HWND window, int show_command) {
  standin::Window* target = standin::LiveWindow(window);
  if (!target || !target->top) return FALSE;
  standin::TopLevel* top = target->top;
  const BOOL was_visible = top->isVisible();
  if (show_command == SW_HIDE) {
    top->hide();
    return was_visible;
  }
  if (!target->size_sent) {
    // Asked again now that the window procedure has its window; this answer holds.
    const POINT min_track = standin::AskMinimumTrackSize(window);
    target = standin::LiveWindow(window);
    if (!target) return FALSE;
    target->min_track = min_track;
    top->ApplyMinimumTrackSize();
  }
  switch (show_command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      top->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      top->showMaximized();
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      top->showNormal();
      break;
    case SW_SHOW:
    case SW_SHOWDEFAULT:
      top->show();
      break;
    default:
      return FALSE;
  }
  // The window procedure may have destroyed the window from a message sent meanwhile.
  target = standin::LiveWindow(window);
  if (!target) return was_visible;
  if (!was_visible) standin::Invalidate(*target, standin::ClientRect(*target), true);
  if (!target->size_sent) {
    target->size_sent = true;
    standin::SendSizeMessage(*target);
  }
  return was_visible;
}
