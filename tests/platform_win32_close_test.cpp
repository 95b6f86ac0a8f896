// Closing: a Qt close request is only a request (WM_SYSCOMMAND, then WM_CLOSE),
// DestroyWindow is what closes, and a dead handle makes every call fail harmlessly.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "standin/testing.h"
#include "support/window_suite.h"

namespace {

// Closes a window by a Qt request, by DestroyWindow and from inside its own message handlers, then
// calls the API with the handle that is left. Procedure logs what it is sent in globals, and the
// fixture empties them once the window is open, so a test sees the messages its own actions
// caused. A test steers the procedure through two more globals, one to refuse WM_CLOSE and one to
// run code inside a message. Posted messages wait in the queue until the test fetches and
// dispatches them, one by one or with Drain.
std::vector<UINT> received;
std::vector<BOOL> alive_at_destroy;  // IsWindow inside WM_DESTROY and WM_NCDESTROY
bool close_destroys = true;          // WM_CLOSE goes to DefWindowProcA
std::function<void(HWND, UINT)> extra;

// Logs a message before the hook runs, so messages that the hook causes by destroying the window
// come later in the list than the one being handled.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  received.push_back(message);
  if (message == WM_DESTROY || message == WM_NCDESTROY)
    alive_at_destroy.push_back(IsWindow(window));
  if (extra) extra(window, message);
  if (message == WM_CLOSE && !close_destroys) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

class Closing : public WindowSuite {
 protected:
  Closing() : WindowSuite({"CloseTest", Procedure}) {}

  // The hook is removed before Open because opening sends messages to Procedure, and the logs are
  // emptied after it for the same reason. A test may call this again to get a fresh window.
  void SetUp() override {
    extra = nullptr;
    close_destroys = true;
    WindowSuite::SetUp();
    window = Open();
    ASSERT_NE(window, nullptr);
    received.clear();
    alive_at_destroy.clear();
  }
  void TearDown() override {
    extra = nullptr;
    WindowSuite::TearDown();
  }

  // Handles what is posted now, as the program's loop would.
  void Drain() {
    // The marker goes to the back of the queue with no window; the loop stops on it, so
    // GetMessageA does not end up waiting on an empty queue.
    PostMessageA(nullptr, WM_APP, 0, 0);
    MSG msg{};
    while (GetMessageA(&msg, nullptr, 0, 0) && !(msg.hwnd == nullptr && msg.message == WM_APP)) {
      DispatchMessageA(&msg);
    }
  }

  HWND window = nullptr;
};

TEST_F(Closing, QtCloseRequestIsASystemCommandTheProcedureMayRefuse) {
  close_destroys = false;
  QWidget* top = standin::testing::TopLevelWidget(window);
  EXPECT_FALSE(top->close()) << "Qt closed nothing";
  EXPECT_TRUE(received.empty()) << "the request is posted, not sent";
  MSG msg{};
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, window);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_SYSCOMMAND));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(SC_CLOSE));
  DispatchMessageA(&msg);
  // One dispatch yields both: DefWindowProcA answers the system command by sending WM_CLOSE back
  // into Procedure, which returns 0 here.
  EXPECT_EQ(received, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_TRUE(top->isVisible()) << "the procedure ignored WM_CLOSE: the window stays";
}

TEST_F(Closing, QtCloseRequestWithDefaultHandlingDestroys) {
  standin::testing::TopLevelWidget(window)->close();
  MSG msg{};
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  DispatchMessageA(&msg);
  EXPECT_EQ(received, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(Closing, DestroyWindowSendsDestroyThenNcDestroyAndKillsTheHandle) {
  // A QPointer turns null when its widget is deleted, which tells a hidden widget from a deleted
  // one.
  QPointer<QWidget> top = standin::testing::TopLevelWidget(window);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_EQ(received, (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
  EXPECT_EQ(alive_at_destroy, (std::vector<BOOL>{TRUE, TRUE})) << "live while it is told";
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(standin::testing::TopLevelWidget(window), nullptr);
  ASSERT_FALSE(top.isNull()) << "Qt deletes the widgets later";
  EXPECT_FALSE(top->isVisible());
  EXPECT_FALSE(DestroyWindow(window)) << "a second time there is nothing to destroy";
  Drain();
  EXPECT_TRUE(top.isNull()) << "deleted once the loop ran";
}

TEST_F(Closing, DestroyingFromInsideHandlersIsSafe) {
  const struct {
    const char* name;
    std::function<void()> trigger;
  } cases[] = {
      {"from WM_SIZE, sent by Qt's resize handling",
       [this] {
         extra = [](HWND w, UINT message) {
           if (message == WM_SIZE) DestroyWindow(w);
         };
         QWidget* top = standin::testing::TopLevelWidget(window);
         top->resize(top->width() + 10, top->height());
       }},
      {"from WM_DESTROY itself",
       [this] {
         extra = [](HWND w, UINT message) {
           if (message == WM_DESTROY) {
             EXPECT_FALSE(DestroyWindow(w)) << "already going";
           }
         };
         DestroyWindow(window);
       }},
      {"from a posted message's procedure",
       [this] {
         extra = [](HWND w, UINT message) {
           if (message == WM_USER) DestroyWindow(w);
         };
         // Nothing happens until Drain dispatches the message, so here the window dies inside
         // DispatchMessageA.
         PostMessageA(window, WM_USER, 0, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own window, empty logs and no hook left from the case before; the first
    // pass replaces the window the fixture has just opened.
    SetUp();
    QPointer<QWidget> top = standin::testing::TopLevelWidget(window);
    c.trigger();
    Drain();
    EXPECT_FALSE(IsWindow(window));
    // One WM_NCDESTROY shows that the nested calls did not tear the window down twice.
    EXPECT_EQ(std::count(received.begin(), received.end(), WM_NCDESTROY), 1);
    EXPECT_TRUE(top.isNull());
  }
}

TEST_F(Closing, CallsOnADeadHandleFailHarmlessly) {
  const HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  Gdiplus::GpGraphics* graphics = nullptr;
  ASSERT_EQ(Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics), Gdiplus::Ok);
  // Clearing works while the window lives, so the failure at the end comes from the destruction.
  ASSERT_EQ(Gdiplus::DllExports::GdipGraphicsClear(graphics, 0xFF000000), Gdiplus::Ok);
  DestroyWindow(window);
  received.clear();

  const HWND garbage = reinterpret_cast<HWND>(0x1234);
  // One handle was valid once, the other was not returned by any call.
  for (const HWND dead : {window, garbage}) {
    RECT rect{};
    POINT point{};
    PAINTSTRUCT paint{};
    MSG msg{dead, WM_USER, 0, 0, 0, {}};
    EXPECT_FALSE(ShowWindow(dead, SW_SHOW));
    EXPECT_FALSE(DestroyWindow(dead));
    EXPECT_FALSE(IsWindow(dead));
    EXPECT_EQ(SendMessageA(dead, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessageA(dead, WM_USER, 0, 0));
    EXPECT_EQ(DispatchMessageA(&msg), 0);
    EXPECT_FALSE(InvalidateRect(dead, nullptr, TRUE));
    EXPECT_EQ(BeginPaint(dead, &paint), nullptr);
    EXPECT_FALSE(EndPaint(dead, &paint));
    EXPECT_EQ(GetDC(dead), nullptr);
    EXPECT_EQ(ReleaseDC(dead, dc), 0);
    EXPECT_FALSE(GetClientRect(dead, &rect));
    EXPECT_FALSE(ClientToScreen(dead, &point));
    EXPECT_EQ(SetCapture(dead), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(MessageBoxA(dead, "text", "caption", MB_OK), 0);
    EXPECT_EQ(standin::testing::TopLevelWidget(dead), nullptr);
    EXPECT_EQ(standin::testing::ClientWidget(dead), nullptr);
    // An invalid window gives -1, which is neither a message nor the 0 of WM_QUIT; a loop that
    // tests just for non-zero would go on.
    EXPECT_EQ(GetMessageA(&msg, dead, 0, 0), -1);
  }
  EXPECT_TRUE(received.empty()) << "nothing reached the procedure";
  // The window's device context died with it: graphics made from it draw nowhere.
  EXPECT_NE(Gdiplus::DllExports::GdipGraphicsClear(graphics, 0xFF000000), Gdiplus::Ok);
  // The graphics object outlives its window and still has to be deleted, before GdiplusShutdown.
  Gdiplus::DllExports::GdipDeleteGraphics(graphics);
  Gdiplus::GdiplusShutdown(token);
}

TEST_F(Closing, ReleaseDcSaysWhetherItReleasedALiveContext) {
  const HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(ReleaseDC(window, dc), 1);
  EXPECT_EQ(ReleaseDC(window, dc), 0) << "released already";
  const HDC second = GetDC(window);
  DestroyWindow(window);
  EXPECT_EQ(ReleaseDC(window, second), 0) << "its window is gone";
}

}  // namespace
