// CDirect is a small reusable window frame: it starts GDI+, has the palette
// created, registers one window class, opens one main window with a
// double-buffered drawing surface, runs the message loop and tears it all down
// in a fixed order. An application derives from it and overrides single
// handlers of the table below; it never sees a window procedure. Nothing is
// released by destructors: teardown is explicit, in Run.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include "frame/drawing_objects.h"

class CDirect {
 public:
  CDirect();

  int Run(HINSTANCE instance);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // The handler table, in its fixed order.
  virtual void Clear();
  virtual void Render();
  virtual void OnTimer(WPARAM wParam, LPARAM lParam);
  virtual void OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
  virtual void OnRButtonDblClk(WPARAM wParam, LPARAM lParam);
  virtual void OnLButtonDown(WPARAM wParam, LPARAM lParam);
  virtual void OnLButtonUp(WPARAM wParam, LPARAM lParam);
  virtual void OnRButtonDown(WPARAM wParam, LPARAM lParam);
  virtual void OnRButtonUp(WPARAM wParam, LPARAM lParam);
  virtual void OnMouseWheel(WPARAM wParam, LPARAM lParam);
  virtual void OnMouseMove(WPARAM wParam, LPARAM lParam);
  virtual void OnKeyUp(WPARAM wParam, LPARAM lParam);
  virtual void OnKeyDown(WPARAM wParam, LPARAM lParam);
  virtual void OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnActivate(WPARAM wParam, LPARAM lParam);
  virtual void OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam);
  virtual void OnSize(WPARAM wParam, LPARAM lParam);
  virtual void OnUserMessage(UINT message, WPARAM wParam, LPARAM lParam);
  virtual bool Setup();
  virtual void Cleanup();

 protected:
  bool Init();
  int MessageLoop();
  void Release();
  void CreateSurfaces();
  void ResizeSurfaces();
  void Paint();

  Gdiplus::GdiplusStartupInput startup_input;
  ULONG_PTR gdiplus_token;
  WNDCLASSA window_class;
  BitmapObject* back_buffer;
  GraphicsObject* window_graphics;
  HDC window_dc;
  PAINTSTRUCT paint_info;
  RECT client_rect;
  Gdiplus::Status startup_status;
};

extern CDirect* g_app;
extern HINSTANCE g_instance;
extern HWND g_mainWindow;
extern INT g_clientWidth;
extern INT g_clientHeight;

LRESULT CALLBACK WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
