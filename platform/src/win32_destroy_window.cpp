// DestroyWindow: the one way a window closes.
#include <windows.h>

#include "win32_top_level.h"
#include "win32_window.h"

BOOL WINAPI DestroyWindow(HWND window) {
  standin::Window* target = standin::LiveWindow(window);
  if (!target || target->destroying) return FALSE;
  target->destroying = true;
  if (target->top) target->top->hide();  // as on the platform, gone from the screen first
  SendMessageA(window, WM_DESTROY, 0, 0);
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  // The widgets go once Qt is back in its event loop: this may run inside one of their handlers.
  standin::Retire(*target);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return standin::LiveWindow(window) ? TRUE : FALSE; }
