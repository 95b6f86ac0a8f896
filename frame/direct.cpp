/*
 * Runs an application's single main window from GDI+ startup to shutdown. Run calls Init, whose
 * window creation already sends messages: WndProc binds the object to g_app, and WindowProc then
 * passes each message to a handler. Drawing goes to g_target, which draws into back_buffer, and
 * Paint copies that bitmap to the window. The surfaces are made on WM_CREATE and made anew when
 * the client size changes. Closing the window ends the message loop, after which Run tears
 * everything down.
 */
#include "frame/direct.h"

#include "frame/message_box.h"
#include "frame/palette.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// Set by WndProc on WM_NCCREATE. From then on all window messages go to this one object, so a
// process can hold only one CDirect with a window.
CDirect* g_app = nullptr;
HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;
// The client size is 0 by 0 until ResizeSurfaces first reads it from the window.
INT g_clientWidth = 0;
INT g_clientHeight = 0;

namespace {

constexpr WORD kMainMenu = 101;
constexpr char kClassName[] = "Vantrel";
constexpr char kTitle[] = "Tessavo";

void ShowStartupFailure(LPCSTR text) { ShowMessageBox(nullptr, text, "Error", MB_OK); }

}  // namespace

CDirect::CDirect()
    : startup_input(),
      gdiplus_token(0),
      back_buffer(nullptr),
      window_graphics(nullptr),
      window_dc(nullptr),
      startup_status(Ok) {}

int CDirect::Run(HINSTANCE instance) {
  g_instance = instance;
  if (!Init()) {
    ShowStartupFailure("Init() - FAILED");
    return 0;
  }
  // Init has already shown the window, so creation and size messages reach the handlers before
  // Setup runs; an override of OnSize can't rely on what Setup prepares.
  if (!Setup()) {
    ShowStartupFailure("Setup() - FAILED");
    return 0;
  }
  MessageLoop();
  // Cleanup and DeletePalette run while GDI+ is still started, because Release shuts it down. The
  // window is destroyed by then.
  Cleanup();
  DeletePalette();
  Release();
  return 0;
}

bool CDirect::Init() {
  // GDI+ has to be running before CreateWindowExA, since WM_CREATE makes the drawing surfaces
  // inside that call.
  startup_status = GdiplusStartup(&gdiplus_token, &startup_input, nullptr);
  if (startup_status != Ok) {
    ShowStartupFailure("GdiplusStartup() - FAILED");
    return false;
  }
  CreatePalette();

  // These styles invalidate the whole client area when its width or height changes, so the next
  // paint copies the full bitmap.
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = WndProc;
  window_class.cbClsExtra = 0;
  window_class.cbWndExtra = 0;
  window_class.hInstance = g_instance;
  window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszMenuName = MAKEINTRESOURCEA(kMainMenu);
  window_class.lpszClassName = kClassName;
  if (RegisterClassA(&window_class) == 0) {
    ShowStartupFailure("RegisterClass() - FAILED");
    return false;
  }

  // Passing this is what lets WndProc find the object. With CW_USEDEFAULT as x the system picks
  // the position, and the 0 for y is not a coordinate.
  g_mainWindow = CreateWindowExA(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, g_instance, this);
  if (!g_mainWindow) {
    ShowStartupFailure("CreateWindow() - FAILED");
    return false;
  }
  // The first frame comes from the size message that showing the window sends.
  ShowWindow(g_mainWindow, SW_SHOW);
  return true;
}

int CDirect::MessageLoop() {
  MSG message;
  // GetMessageA returns 0 for WM_QUIT, which PostQuitMessage posts on WM_DESTROY.
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

void CDirect::Release() {
  // Each graphics object goes before the bitmap or device context it draws on, and GDI+ shuts down
  // after the last of its objects.
  DeleteGraphicsObject(g_target);
  g_target = nullptr;
  DeleteGraphicsObject(window_graphics);
  window_graphics = nullptr;
  DeleteBitmapObject(back_buffer);
  back_buffer = nullptr;
  // The window is gone by now; the device context goes back all the same.
  ReleaseDC(g_mainWindow, window_dc);
  GdiplusShutdown(gdiplus_token);
}

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_app) return g_app->WindowProc(message, wParam, lParam);
  if (message == WM_NCCREATE) {
    // Bound here so that the rest of the creation messages reach the application.
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    g_app = static_cast<CDirect*>(creation->lpCreateParams);
    // CreateWindowExA has not returned yet, but handlers such as CreateSurfaces already need the
    // handle.
    g_mainWindow = window;
  }
  // WM_NCCREATE must get here too: creation goes on only if it is answered with TRUE, as the
  // default procedure does.
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CDirect::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateSurfaces();
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    case WM_SIZE:
      OnSize(wParam, lParam);
      break;
    case WM_ACTIVATE:
      OnActivate(wParam, lParam);
      break;
    case WM_PAINT:
      Paint();
      break;
    case WM_CLOSE:
      // Destroying the window sends WM_DESTROY, which in turn ends the message loop.
      DestroyWindow(g_mainWindow);
      break;
    case WM_ERASEBKGND:
      break;  // the back buffer covers everything at the next paint
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo(wParam, lParam);
      break;
    case WM_KEYDOWN:
      OnKeyDown(wParam, lParam);
      break;
    case WM_KEYUP:
      OnKeyUp(wParam, lParam);
      break;
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      break;
    case WM_TIMER:
      OnTimer(wParam, lParam);
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(wParam, lParam);
      break;
    case WM_LBUTTONUP:
      OnLButtonUp(wParam, lParam);
      break;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(wParam, lParam);
      break;
    case WM_RBUTTONDOWN:
      OnRButtonDown(wParam, lParam);
      break;
    case WM_RBUTTONUP:
      OnRButtonUp(wParam, lParam);
      break;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk(wParam, lParam);
      break;
    case WM_MOUSEWHEEL:
      OnMouseWheel(wParam, lParam);
      break;
    default:
      // WM_USER itself still takes the default path; the first message to reach OnUserMessage is
      // WM_USER + 1.
      if (message <= WM_USER) return DefWindowProcA(g_mainWindow, message, wParam, lParam);
      OnUserMessage(message, wParam, lParam);
      break;
  }
  return 0;
}

void CDirect::Paint() {
  BeginPaint(g_mainWindow, &paint_info);
  // The qualified name bypasses an override of Render, so a paint message only presents the
  // finished bitmap. BeginPaint marks the window valid; without it WM_PAINT would keep coming.
  CDirect::Render();
  EndPaint(g_mainWindow, &paint_info);
}

void CDirect::CreateSurfaces() {
  window_dc = GetDC(g_mainWindow);
  window_graphics = NewWindowGraphics(window_dc);
  back_buffer = NewBitmapObject(g_clientWidth, g_clientHeight);
  g_target = NewImageGraphics(back_buffer);
}

void CDirect::ResizeSurfaces() {
  GetClientRect(g_mainWindow, &client_rect);
  // A client rectangle starts at 0, 0, so right and bottom are its width and height. An unchanged
  // size keeps the surfaces and their picture.
  if (g_clientWidth == client_rect.right && g_clientHeight == client_rect.bottom) return;
  DeleteGraphicsObject(g_target);
  DeleteGraphicsObject(window_graphics);
  DeleteBitmapObject(back_buffer);
  ReleaseDC(g_mainWindow, window_dc);
  window_dc = GetDC(g_mainWindow);
  g_clientWidth = client_rect.right;
  g_clientHeight = client_rect.bottom;
  window_graphics = NewWindowGraphics(window_dc);
  back_buffer = NewBitmapObject(g_clientWidth, g_clientHeight);
  // The new bitmap doesn't take over the old picture, and pointers to the former g_target or
  // back_buffer are now stale: draw again after a resize.
  g_target = NewImageGraphics(back_buffer);
}

// Presents the back buffer: the one copy that brings a frame to the window.
void CDirect::Render() {
  if (!window_graphics) return;
  window_graphics->Record(GdipDrawImageI(window_graphics->handle, ImageOf(back_buffer), 0, 0));
}

void CDirect::Clear() {
  if (!g_target) return;
  // The color is opaque white in ARGB order, like the window class's background brush.
  g_target->Record(GdipGraphicsClear(g_target->handle, 0xFFFFFFFF));
}

// For these messages WindowProc returns 0 without the default procedure, so an empty handler
// swallows its message.
void CDirect::OnTimer(WPARAM, LPARAM) {}
void CDirect::OnLButtonDblClk(WPARAM, LPARAM) {}
void CDirect::OnRButtonDblClk(WPARAM, LPARAM) {}
void CDirect::OnLButtonDown(WPARAM, LPARAM) {}
void CDirect::OnLButtonUp(WPARAM, LPARAM) {}
void CDirect::OnRButtonDown(WPARAM, LPARAM) {}
void CDirect::OnRButtonUp(WPARAM, LPARAM) {}
void CDirect::OnMouseWheel(WPARAM, LPARAM) {}
void CDirect::OnMouseMove(WPARAM, LPARAM) {}
void CDirect::OnKeyUp(WPARAM, LPARAM) {}
void CDirect::OnKeyDown(WPARAM, LPARAM) {}
void CDirect::OnCommand(WPARAM, LPARAM) {}
void CDirect::OnActivate(WPARAM, LPARAM) {}
void CDirect::OnGetMinMaxInfo(WPARAM, LPARAM) {}
// An override must still call this one, or the bitmap keeps its former size.
void CDirect::OnSize(WPARAM, LPARAM) { ResizeSurfaces(); }
void CDirect::OnUserMessage(UINT, WPARAM, LPARAM) {}
bool CDirect::Setup() { return true; }
void CDirect::Cleanup() {}
