/*
 * Keeps the window records and checks handles against them: a handle is the address of its record,
 * and LiveWindow looks that address up among the known ones before it reads the record, so a
 * garbage handle is not dereferenced.
 */
#include "win32_window.h"

#include <unordered_set>

#include "win32_mouse.h"
#include "win32_paint.h"
#include "win32_top_level.h"

namespace standin {

namespace {

std::vector<std::unique_ptr<Window>> windows;
std::unordered_set<const void*> known;

}  // namespace

Window& NewWindow(const WindowClass& window_class) {
  Window* window = windows.emplace_back(std::make_unique<Window>()).get();
  window->window_class = window_class;
  known.insert(window);
  return *window;
}

Window* LiveWindow(HWND handle) {
  if (!known.contains(handle)) return nullptr;
  auto* window = reinterpret_cast<Window*>(handle);
  return window->alive ? window : nullptr;
}

HWND HandleOf(Window& window) { return reinterpret_cast<HWND>(&window); }

const std::vector<std::unique_ptr<Window>>& AllWindows() { return windows; }

void Retire(Window& window) {
  // Cleared first, so LiveWindow already answers null to whatever the steps below call.
  window.alive = false;
  window.invalid = QRect();
  DropDeviceContexts(window);
  DropCapture(window);
  window.surface = QImage();
  if (window.top) {
    window.top->hide();
    window.top->deleteLater();
  }
}

}  // namespace standin
