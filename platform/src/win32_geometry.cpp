// The client area's size and its place on the screen.
#include <windows.h>

#include "win32_client_area.h"
#include "win32_paint.h"

// Both calls look the handle up anew and return FALSE, with the caller's structure untouched, when
// the window is not live or the pointer is null.
BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  standin::Window* target = standin::LiveWindow(window);
  if (!target || !rect) return FALSE;
  const QRect client = standin::ClientRect(*target);
  *rect = {0, 0, client.width(), client.height()};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
  standin::Window* target = standin::LiveWindow(window);
  if (!target || !point || !target->client) return FALSE;
  // Mapped from the client widget, so a menu bar above it is counted.
  const QPoint screen = target->client->mapToGlobal(QPoint(point->x, point->y));
  *point = {screen.x(), screen.y()};
  return TRUE;
}
