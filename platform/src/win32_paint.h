// Update rectangles, device contexts and the client-area surfaces they draw on.
#pragma once

#include <QRect>
#include <QSize>

#include "win32_window.h"

namespace standin {

struct DeviceContext {
  Window* window;
  bool from_begin_paint;  // ended by EndPaint, not ReleaseDC
  bool live;
};

// The client area in client coordinates.
QRect ClientRect(const Window& window);
// Adds the rectangle, clipped to the client area, to the update rectangle.
void Invalidate(Window& window, const QRect& rect, bool erase);
// Invalidates what a change of the client size from `before` calls for under the class styles.
void InvalidateResized(Window& window, QSize before);
// Sizes the surface to the client area: old pixels stay at the top left, the rest is white.
void ResizeSurface(Window& window);
// Every device context of the window stops drawing anywhere.
void DropDeviceContexts(Window& window);

}  // namespace standin
