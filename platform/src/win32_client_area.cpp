#include "win32_client_area.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "win32_keys.h"
#include "win32_mouse.h"
#include "win32_paint.h"
#include "win32_size_message.h"

namespace standin {

namespace {

// WM_KEYDOWN/WM_KEYUP lParam: repeat count 1, bit 30 the key was down before, bit 31 it goes up.
constexpr LPARAM kKeyWasDown = LPARAM{1} << 30;
constexpr LPARAM kKeyGoesUp = LPARAM{1} << 31;

WPARAM KeyState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM state = 0;
  if (buttons & Qt::LeftButton) state |= MK_LBUTTON;
  if (buttons & Qt::RightButton) state |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) state |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  return state;
}

}  // namespace

ClientArea::ClientArea(HWND window, QWidget* parent) : QWidget(parent), window_(window) {
  setMouseTracking(true);  // moves come without a button held
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);  // the surface covers every pixel
}

// Copies only the damaged part of the surface.
void ClientArea::paintEvent(QPaintEvent* event) {
  const Window* window = LiveWindow(window_);
  if (!window) return;
  QPainter painter(this);
  painter.drawImage(event->rect(), window->surface, event->rect());
}

void ClientArea::resizeEvent(QResizeEvent* event) {
  Window* window = LiveWindow(window_);
  if (!window) return;
  ResizeSurface(*window);
  if (!window->size_sent) return;  // the first WM_SIZE goes out with the first ShowWindow
  InvalidateResized(*window, event->oldSize().expandedTo(QSize(0, 0)));
  SendSizeMessage(*window);
}

void ClientArea::PostMouse(UINT message, const QMouseEvent& event) {
  NoteCursorPosition(event.globalPosition().toPoint());
  const QPoint at = event.position().toPoint();
  PostMessageA(window_, message, KeyState(event.buttons(), event.modifiers()),
               MAKELPARAM(at.x(), at.y()));
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PostMouse(WM_LBUTTONDOWN, *event);
  if (event->button() == Qt::RightButton) PostMouse(WM_RBUTTONDOWN, *event);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PostMouse(WM_LBUTTONUP, *event);
  if (event->button() == Qt::RightButton) PostMouse(WM_RBUTTONUP, *event);
}

// Without CS_DBLCLKS in the class style the second click is a plain press.
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event) {
  const Window* window = LiveWindow(window_);
  if (!window || !(window->window_class.style & CS_DBLCLKS)) return mousePressEvent(event);
  if (event->button() == Qt::LeftButton) PostMouse(WM_LBUTTONDBLCLK, *event);
  if (event->button() == Qt::RightButton) PostMouse(WM_RBUTTONDBLCLK, *event);
}

void ClientArea::mouseMoveEvent(QMouseEvent* event) { PostMouse(WM_MOUSEMOVE, *event); }

void ClientArea::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;  // a horizontal wheel has a message of its own, not used here
  const QPoint screen = event->globalPosition().toPoint();
  NoteCursorPosition(screen);
  PostMessageA(window_, WM_MOUSEWHEEL,
               MAKEWPARAM(KeyState(event->buttons(), event->modifiers()), delta),
               MAKELPARAM(screen.x(), screen.y()));
}

void ClientArea::keyPressEvent(QKeyEvent* event) {
  const std::optional<WPARAM> key = VirtualKeyOf(*event);
  if (!key) return QWidget::keyPressEvent(event);
  PostMessageA(window_, WM_KEYDOWN, *key, 1 | (event->isAutoRepeat() ? kKeyWasDown : 0));
}

// Holding a key repeats the press alone: the release comes when the key really goes up.
void ClientArea::keyReleaseEvent(QKeyEvent* event) {
  const std::optional<WPARAM> key = VirtualKeyOf(*event);
  if (!key || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
  PostMessageA(window_, WM_KEYUP, *key, 1 | kKeyWasDown | kKeyGoesUp);
}

}  // namespace standin
