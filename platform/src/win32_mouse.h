// The mouse capture and the cursor position the messages were about.
#pragma once

#include <QPoint>

#include "win32_window.h"

namespace standin {

// Called with the screen position of every mouse event a window receives.
void NoteCursorPosition(QPoint screen);
// A retired window loses the capture.
void DropCapture(Window& window);
// Back to a fresh process: no capture, no mouse event seen.
void ResetMouse();

}  // namespace standin
