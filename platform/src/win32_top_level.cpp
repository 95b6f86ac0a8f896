#include "win32_top_level.h"

#include <QCloseEvent>
#include <algorithm>

#include "win32_paint.h"
#include "win32_size_message.h"

namespace standin {

TopLevel::TopLevel(HWND window) : window_(window) {}

void TopLevel::ApplyMinimumTrackSize() {
  const Window* window = LiveWindow(window_);
  if (!window) return;
  // The window manager's decorations are known only once it has framed the window.
  const QSize decorations = frameGeometry().size() - size();
  const QSize minimum(std::max(0, window->min_track.x - decorations.width()),
                      std::max(0, window->min_track.y - decorations.height()));
  if (minimum != minimumSize()) setMinimumSize(minimum);
}

// Only DestroyWindow closes a window: a close request is the system command
// the window procedure may refuse.
void TopLevel::closeEvent(QCloseEvent* event) {
  event->ignore();
  PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void TopLevel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  Window* window = LiveWindow(window_);
  if (!window || !window->size_sent) return;
  const bool was_minimized =
      static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized;
  if (was_minimized == isMinimized()) return;  // other changes resize the client area
  if (!isMinimized()) Invalidate(*window, ClientRect(*window), true);
  SendSizeMessage(*window);
}

// Frame extents change with a move or resize by the window manager, which reframes the window.
void TopLevel::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ApplyMinimumTrackSize();
}

void TopLevel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ApplyMinimumTrackSize();
}

void TopLevel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ApplyMinimumTrackSize();
}

}  // namespace standin
