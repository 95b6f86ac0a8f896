/*
 * Keeps the capture as a window handle, mirrored by a Qt mouse grab on the client widget, along
 * with the last noted cursor position. The handle is looked up again at each use, so a dead window
 * counts as no capture.
 */
#include "win32_mouse.h"

#include <QCursor>
#include <optional>

#include "application.h"
#include "win32_client_area.h"

namespace standin {

namespace {

HWND capture = nullptr;
// The latest event, not QCursor::pos(): what the message is about; offscreen Qt moves no cursor.
std::optional<QPoint> cursor;

}  // namespace

void NoteCursorPosition(QPoint screen) { cursor = screen; }

void DropCapture(Window& window) {
  if (capture == HandleOf(window)) ReleaseCapture();
}

void ResetMouse() {
  ReleaseCapture();
  cursor.reset();
}

}  // namespace standin

HWND WINAPI SetCapture(HWND window) {
  standin::Window* target = standin::LiveWindow(window);
  if (!target || !target->client) return nullptr;
  const HWND previous = GetCapture();
  // The old grab must go before capture is overwritten, because ReleaseCapture finds the widget
  // through it.
  if (previous && previous != window) ReleaseCapture();
  target->client->grabMouse();
  standin::capture = window;
  return previous;
}

BOOL WINAPI ReleaseCapture() {
  if (standin::Window* target = standin::LiveWindow(standin::capture); target && target->client) {
    target->client->releaseMouse();
  }
  standin::capture = nullptr;
  return TRUE;
}

HWND WINAPI GetCapture() {
  return standin::LiveWindow(standin::capture) ? standin::capture : nullptr;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  standin::EnsureQtApplication();
  // Qt's own position serves only until the first one is noted.
  const QPoint at = standin::cursor.value_or(QCursor::pos());
  *point = {at.x(), at.y()};
  return TRUE;
}
