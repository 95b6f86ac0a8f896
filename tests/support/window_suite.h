// A suite of platform tests around one registered window class: the stand-in
// forgets every window and class before and after each test, and Open makes
// and shows a window of the class.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "standin/testing.h"

struct TestWindowClass {
  const char* name;
  WNDPROC procedure;
  UINT style = 0;
};

class WindowSuite : public testing::Test {
 protected:
  explicit WindowSuite(TestWindowClass window_class) : window_class_(window_class) {}

  void SetUp() override {
    standin::testing::ResetWindows();
    WNDCLASSA window_class{};
    window_class.style = window_class_.style;
    window_class.lpfnWndProc = window_class_.procedure;
    window_class.lpszClassName = window_class_.name;
    ASSERT_NE(RegisterClassA(&window_class), 0);
  }
  void TearDown() override { standin::testing::ResetWindows(); }

  // A shown overlapped window of the class; null when it could not be made.
  HWND Open(int x = 0, int y = 0, int width = 300, int height = 200) const {
    const HWND window = CreateWindowExA(0, window_class_.name, "", WS_OVERLAPPEDWINDOW, x, y, width,
                                        height, nullptr, nullptr, nullptr, nullptr);
    if (window) ShowWindow(window, SW_SHOW);
    return window;
  }

 private:
  TestWindowClass window_class_;
};
