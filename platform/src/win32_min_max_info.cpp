/*
 * Asks a window's procedure for its smallest frame size, offering defaults taken from the primary
 * screen.
 */
#include "win32_min_max_info.h"

#include <QGuiApplication>
#include <QScreen>

namespace standin {

namespace {

// The platform's usual smallest frame for a captioned window.
constexpr POINT kDefaultMinTrackSize = {136, 39};

}  // namespace

POINT AskMinimumTrackSize(HWND window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize available = screen->availableGeometry().size();
  const QSize desktop = screen->virtualSize();
  MINMAXINFO info{};
  info.ptMaxSize = {available.width(), available.height()};
  info.ptMaxPosition = {0, 0};
  info.ptMinTrackSize = kDefaultMinTrackSize;
  info.ptMaxTrackSize = {desktop.width(), desktop.height()};
  // The call returns after the procedure has run, so info can live on the stack. An untouched
  // structure gives back the 136 x 39 default.
  SendMessageA(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  return info.ptMinTrackSize;
}

}  // namespace standin
