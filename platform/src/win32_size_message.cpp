/*
 * Reports a window's state and client size to its procedure through a synchronous WM_SIZE.
 */
#include "win32_size_message.h"

#include "win32_paint.h"
#include "win32_top_level.h"

namespace standin {

void SendSizeMessage(Window& window) {
  const HWND handle = HandleOf(window);
  if (window.top && window.top->isMinimized()) {
    SendMessageA(handle, WM_SIZE, SIZE_MINIMIZED, 0);
    return;
  }
  const QRect client = ClientRect(window);
  const WPARAM kind = window.top && window.top->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
  // Width goes in the low word, height in the high: 640 x 480 gives 0x01E00280.
  SendMessageA(handle, WM_SIZE, kind, MAKELPARAM(client.width(), client.height()));
}

}  // namespace standin
