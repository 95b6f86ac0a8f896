// CreateWindowExA: the Qt widgets of a top-level window and the creation messages.
#include <windows.h>

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "application.h"
#include "win32_client_area.h"
#include "win32_codepage.h"
#include "win32_create_window.h"
#include "win32_menu_bar.h"
#include "win32_min_max_info.h"
#include "win32_paint.h"
#include "win32_top_level.h"

namespace standin {

namespace {

bool fail_next = false;

// Qt's xcb platform names WM_CLASS once, for the first native window, from the
// RESOURCE_NAME variable (instance) and the application name (class).
void NameWindowClassForX11(const QString& name) {
  qputenv("RESOURCE_NAME", name.toLocal8Bit());
  QCoreApplication::setApplicationName(name);
}

// The frame's size; CW_USEDEFAULT asks for what a desktop user expects.
QSize FrameSize(int width, int height) {
  if (width != CW_USEDEFAULT) return QSize(std::max(width, 0), std::max(height, 0));
  // Three quarters of the free screen both ways, as a new document window usually gets.
  return QGuiApplication::primaryScreen()->availableGeometry().size() * 3 / 4;
}

// Every window is a top-level one: the program makes no child windows.
void BuildWidgets(Window& window, const QString& title, int x, int y, QSize size) {
  const HWND handle = HandleOf(window);
  auto* top = new TopLevel(handle);
  auto* layout = new QVBoxLayout(top);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The minimum size is the window procedure's to say.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  if (window.window_class.menu) {
    layout->setMenuBar(LoadMenuBar(*window.window_class.menu, handle, top));
  }
  auto* client = new ClientArea(handle, top);
  layout->addWidget(client);
  top->setWindowTitle(title);
  top->resize(size);
  if (x != CW_USEDEFAULT) top->move(x, y);  // else the window manager places it
  layout->activate();
  client->setFocus();
  window.top = top;
  window.client = client;
  ResizeSurface(window);
}

// Ends a creation refused at WM_NCCREATE: the window gets WM_NCDESTROY alone then.
HWND Refused(Window& window) {
  SendMessageA(HandleOf(window), WM_NCDESTROY, 0, 0);
  Retire(window);
  return nullptr;
}

}  // namespace

void FailNextCreateWindow(bool fail) { fail_next = fail; }

}  // namespace standin

HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  standin::EnsureQtApplication();
  if (std::exchange(standin::fail_next, false)) return nullptr;
  const standin::WindowClass* window_class = standin::FindClass(class_name);
  if (!window_class) return nullptr;

  standin::NameWindowClassForX11(standin::FromWindows1251(window_class->name.c_str()));
  standin::Window& window = standin::NewWindow(*window_class);
  const HWND handle = standin::HandleOf(window);
  standin::BuildWidgets(window, standin::FromWindows1251(window_name), x, y,
                        standin::FrameSize(width, height));

  window.min_track = standin::AskMinimumTrackSize(handle);

  const QRect frame = window.top->frameGeometry();
  CREATESTRUCTA creation{param,       instance,       menu,
                         parent,      frame.height(), frame.width(),
                         frame.y(),   frame.x(),      static_cast<LONG>(style),
                         window_name, class_name,     ex_style};
  if (!SendMessageA(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation))) {
    return standin::Refused(window);
  }
  RECT proposed{frame.left(), frame.top(), frame.left() + frame.width(),
                frame.top() + frame.height()};
  SendMessageA(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed));
  if (SendMessageA(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&creation)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  return handle;
}
