/*
 * Keeps what each window still has to repaint and hands out the device contexts that lead to its
 * surface. Invalidate grows one bounding rectangle per window; BeginPaint reports it, clears it
 * and opens a context, which EndPaint closes. Contexts from GetDC go back through ReleaseDC
 * instead. A handle is looked up among the known records before use, so an ended or unknown one
 * reaches no surface.
 */
#include "win32_paint.h"

#include <QPainter>
#include <algorithm>
#include <memory>
#include <unordered_map>

#include "premultiplied_image.h"
#include "win32_client_area.h"
#include "win32_top_level.h"
#include "window_surface.h"

namespace standin {

namespace {

// Every device context ever made; like window records, they last as long as the process.
std::unordered_map<const void*, std::unique_ptr<DeviceContext>> device_contexts;

HDC NewDeviceContext(Window& window, bool from_begin_paint) {
  auto dc = std::make_unique<DeviceContext>(DeviceContext{&window, from_begin_paint, true});
  window.device_contexts.push_back(dc.get());
  // The handle is the record's address. The record is kept after its end, so no later context can
  // get the same address and revive an old handle.
  const HDC handle = reinterpret_cast<HDC>(dc.get());
  device_contexts.emplace(handle, std::move(dc));
  return handle;
}

DeviceContext* LiveDeviceContext(HDC handle) {
  const auto found = device_contexts.find(handle);
  if (found == device_contexts.end() || !found->second->live) return nullptr;
  return found->second.get();
}

// Ends the context but leaves its record in the map, where LiveDeviceContext refuses it.
void Drop(DeviceContext& dc) {
  dc.live = false;
  std::erase(dc.window->device_contexts, &dc);
}

// Clamps in 64 bits first: the platform accepts any LONG rectangle.
QRect ClippedToClient(const Window& window, const RECT& rect) {
  const QRect client = ClientRect(window);
  auto clamp = [](LONG value, int high) {
    return static_cast<int>(std::clamp<int64_t>(value, 0, high));
  };
  // On a client 200 wide, left -5 and right 300 become 0 and 200.
  const int left = clamp(rect.left, client.width()), right = clamp(rect.right, client.width());
  const int top = clamp(rect.top, client.height()), bottom = clamp(rect.bottom, client.height());
  return QRect(left, top, right - left, bottom - top);
}

}  // namespace

// A minimised window has no client area, as on the platform, whatever size Qt keeps for it.
QRect ClientRect(const Window& window) {
  if (!window.client || (window.top && window.top->isMinimized())) return QRect();
  return QRect(QPoint(0, 0), window.client->size());
}

void Invalidate(Window& window, const QRect& rect, bool erase) {
  const QRect clipped = rect & ClientRect(window);
  if (clipped.isEmpty()) return;
  // The union is the bounding rectangle, so two far corners invalidate everything between them.
  window.invalid |= clipped;
  window.erase = window.erase || erase;
}

void InvalidateResized(Window& window, QSize before) {
  const QSize now = ClientRect(window).size();
  const UINT style = window.window_class.style;
  if (((style & CS_HREDRAW) && now.width() != before.width()) ||
      ((style & CS_VREDRAW) && now.height() != before.height())) {
    Invalidate(window, ClientRect(window), true);
    return;
  }
  // Without the class styles only the uncovered strips are added: growing from 100 to 120 wide
  // invalidates 20 columns starting at x = 100.
  Invalidate(window, QRect(before.width(), 0, now.width() - before.width(), now.height()), true);
  Invalidate(window, QRect(0, before.height(), now.width(), now.height() - before.height()), true);
}

void ResizeSurface(Window& window) {
  const QSize size = ClientRect(window).size();
  if (size == window.surface.size()) return;
  QImage next = NewPremultipliedImage(size);
  next.fill(Qt::white);
  if (!window.surface.isNull() && !next.isNull()) {
    QPainter painter(&next);
    // Source mode copies the old pixels with their alpha instead of blending them over the white.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, window.surface);
  }
  // The painter's block has ended by now; a QPainter must not still be active on an image that is
  // moved away.
  window.surface = std::move(next);
}

void DropDeviceContexts(Window& window) {
  // Drop is not used here, as it would erase from the list being walked.
  for (DeviceContext* dc : window.device_contexts) dc->live = false;
  window.device_contexts.clear();
}

QImage* WindowSurfaceOf(HDC dc) {
  DeviceContext* context = LiveDeviceContext(dc);
  return context ? &context->window->surface : nullptr;
}

// Asks the widget to show the changed pixels. The update rectangle stays as it was, so drawing
// does not itself call for another WM_PAINT.
void SurfaceChanged(HDC dc, const QRect& rect) {
  DeviceContext* context = LiveDeviceContext(dc);
  if (context && context->window->client) context->window->client->update(rect);
}

}  // namespace standin

using standin::LiveWindow;

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  standin::Window* target = LiveWindow(window);
  if (!target) return FALSE;
  standin::Invalidate(
      *target, rect ? standin::ClippedToClient(*target, *rect) : standin::ClientRect(*target),
      erase);
  return TRUE;
}

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
  standin::Window* target = LiveWindow(window);
  if (!target || !paint) return nullptr;
  *paint = {};
  paint->hdc = standin::NewDeviceContext(*target, true);
  paint->fErase = target->erase;
  // This is a reference, so rcPaint has to be filled before the rectangle is reset below.
  const QRect& invalid = target->invalid;
  // RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
  // itself: left 10 and width 5 give 15, not 14.
  paint->rcPaint = {invalid.left(), invalid.top(), invalid.left() + invalid.width(),
                    invalid.top() + invalid.height()};
  target->invalid = QRect();
  target->erase = false;
  return paint->hdc;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  standin::Window* target = LiveWindow(window);
  if (!target || !paint) return FALSE;
  standin::DeviceContext* dc = standin::LiveDeviceContext(paint->hdc);
  // A context from GetDC or of another window is left open, though the call still returns TRUE.
  if (dc && dc->from_begin_paint && dc->window == target) standin::Drop(*dc);
  return TRUE;
}

HDC WINAPI GetDC(HWND window) {
  standin::Window* target = LiveWindow(window);
  return target ? standin::NewDeviceContext(*target, false) : nullptr;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
  standin::Window* target = LiveWindow(window);
  standin::DeviceContext* context = standin::LiveDeviceContext(dc);
  // Returns 0 and changes nothing for a context already released, one from BeginPaint or one of
  // another window.
  if (!target || !context || context->from_begin_paint || context->window != target) return 0;
  standin::Drop(*context);
  return 1;
}
