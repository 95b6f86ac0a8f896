// The record behind a window handle. Records last as long as the process, so a
// handle stays unique and a stale one never names a newer window.
#pragma once

#include <windows.h>

#include <QImage>
#include <QPointer>
#include <QRect>
#include <memory>
#include <vector>

#include "win32_classes.h"

namespace standin {

class TopLevel;
class ClientArea;
struct DeviceContext;

struct Window {
  WindowClass window_class;
  bool alive = true;
  bool destroying = false;
  QPointer<TopLevel> top;
  QPointer<ClientArea> client;
  QImage surface;  // the client area's pixels
  QRect invalid;   // the update rectangle, in client coordinates
  bool erase = false;
  bool size_sent = false;  // the first WM_SIZE went out with the first ShowWindow
  POINT min_track{};       // from the latest WM_GETMINMAXINFO
  std::vector<DeviceContext*> device_contexts;  // the live ones
};

Window& NewWindow(const WindowClass& window_class);
// The record of a live window; null for anything else (a dead window, null, garbage).
Window* LiveWindow(HWND handle);
HWND HandleOf(Window& window);
// Every window ever made, oldest first, dead ones included.
const std::vector<std::unique_ptr<Window>>& AllWindows();

// Marks the window dead at once and lets Qt delete its widgets when control is
// back in the event loop, sending no message.
void Retire(Window& window);

}  // namespace standin
