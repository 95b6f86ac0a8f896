// The window frame: routing of messages to the handler table, start-up
// failures, shutdown, and the double-buffered surfaces.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "support/palette_colours.h"
#include "support/scripted_game.h"

using standin::testing::BoxAnswerer;

namespace {

// Records which handler each message reached.
class RoutingProbe : public CDirect {
 public:
  std::vector<std::string> calls;

  // None of the overrides calls its base class, so the Routing tests can deliver messages without
  // a window, surfaces or palette.
  void Clear() override { calls.push_back("Clear"); }
  void Render() override { calls.push_back("Render"); }
  void OnTimer(WPARAM, LPARAM) override { calls.push_back("OnTimer"); }
  void OnLButtonDblClk(WPARAM, LPARAM) override { calls.push_back("OnLButtonDblClk"); }
  void OnRButtonDblClk(WPARAM, LPARAM) override { calls.push_back("OnRButtonDblClk"); }
  void OnLButtonDown(WPARAM, LPARAM) override { calls.push_back("OnLButtonDown"); }
  void OnLButtonUp(WPARAM, LPARAM) override { calls.push_back("OnLButtonUp"); }
  void OnRButtonDown(WPARAM, LPARAM) override { calls.push_back("OnRButtonDown"); }
  void OnRButtonUp(WPARAM, LPARAM) override { calls.push_back("OnRButtonUp"); }
  void OnMouseWheel(WPARAM, LPARAM) override { calls.push_back("OnMouseWheel"); }
  void OnMouseMove(WPARAM, LPARAM) override { calls.push_back("OnMouseMove"); }
  void OnKeyUp(WPARAM, LPARAM) override { calls.push_back("OnKeyUp"); }
  void OnKeyDown(WPARAM, LPARAM) override { calls.push_back("OnKeyDown"); }
  void OnCommand(WPARAM, LPARAM) override { calls.push_back("OnCommand"); }
  void OnActivate(WPARAM, LPARAM) override { calls.push_back("OnActivate"); }
  void OnGetMinMaxInfo(WPARAM, LPARAM) override { calls.push_back("OnGetMinMaxInfo"); }
  void OnSize(WPARAM, LPARAM) override { calls.push_back("OnSize"); }
  // The number is kept in the record, since many messages share this handler.
  void OnUserMessage(UINT message, WPARAM, LPARAM) override {
    calls.push_back("OnUserMessage " + std::to_string(message));
  }
};

class Routing : public testing::Test {
 protected:
  // Set by hand, because no WM_NCCREATE passes through WndProc in these tests. It is cleared again
  // before the probe it points to is destroyed.
  void SetUp() override { g_app = &probe; }
  void TearDown() override { g_app = nullptr; }
  RoutingProbe probe;
};

TEST_F(Routing, EveryTableMessageReachesItsHandlerAndIsAnswered0) {
  // The last two rows are the catch-all's: WM_USER + 1 is 1024 + 1 = 1025, the first message it
  // takes, and WM_APP is 0x8000 = 32768.
  const struct {
    UINT message;
    const char* handler;
  } cases[] = {
      {WM_SIZE, "OnSize"},
      {WM_ACTIVATE, "OnActivate"},
      {WM_GETMINMAXINFO, "OnGetMinMaxInfo"},
      {WM_KEYDOWN, "OnKeyDown"},
      {WM_KEYUP, "OnKeyUp"},
      {WM_COMMAND, "OnCommand"},
      {WM_TIMER, "OnTimer"},
      {WM_MOUSEMOVE, "OnMouseMove"},
      {WM_LBUTTONDOWN, "OnLButtonDown"},
      {WM_LBUTTONUP, "OnLButtonUp"},
      {WM_LBUTTONDBLCLK, "OnLButtonDblClk"},
      {WM_RBUTTONDOWN, "OnRButtonDown"},
      {WM_RBUTTONUP, "OnRButtonUp"},
      {WM_RBUTTONDBLCLK, "OnRButtonDblClk"},
      {WM_MOUSEWHEEL, "OnMouseWheel"},
      {WM_USER + 1, "OnUserMessage 1025"},
      {WM_APP, "OnUserMessage 32768"},
  };
  for (const auto& c : cases) {
    probe.calls.clear();
    // WM_GETMINMAXINFO carries a pointer to this structure. The other messages get the same value,
    // which the probe's handlers ignore.
    MINMAXINFO info{};
    EXPECT_EQ(probe.WindowProc(c.message, 0, reinterpret_cast<LPARAM>(&info)), 0);
    // Comparing the whole list also catches a second call or a stray Clear or Render.
    EXPECT_EQ(probe.calls, std::vector<std::string>{c.handler}) << c.message;
  }
}

TEST_F(Routing, RegisteredMessagesGoToTheCatchAll) {
  const UINT registered = RegisterWindowMessageA("TessavoRoutingProbe");
  // The system picks the number at run time, from 0xC000 up, and returns 0 on failure, which this
  // stops.
  ASSERT_GT(registered, static_cast<UINT>(WM_USER));
  EXPECT_EQ(probe.WindowProc(registered, 1, 2), 0);
  EXPECT_EQ(probe.calls, std::vector<std::string>{"OnUserMessage " + std::to_string(registered)});
}

TEST_F(Routing, WmUserAndBelowWithoutARowGetDefaultProcessing) {
  // WM_NCCREATE's default answer is TRUE: a result only the default procedure gives.
  EXPECT_EQ(probe.WindowProc(WM_NCCREATE, 0, 0), TRUE);
  // WM_USER itself, 1024, lies just below the catch-all's range, so it is not reported to
  // OnUserMessage.
  EXPECT_EQ(probe.WindowProc(WM_USER, 0, 0), 0);
  EXPECT_EQ(probe.WindowProc(WM_SYSCOMMAND, 0, 0), 0);
  EXPECT_TRUE(probe.calls.empty());
}

TEST_F(Routing, EraseBackgroundErasesNothing) {
  // To Windows, 0 means that the background was not erased. The empty record shows that not even
  // Clear ran.
  EXPECT_EQ(probe.WindowProc(WM_ERASEBKGND, 0, 0), 0);
  EXPECT_TRUE(probe.calls.empty());
}

TEST(WindowProcedure, BindsAtNcCreateAndNotBefore) {
  // Cleared so that the test starts unbound, whatever ran before it.
  g_app = nullptr;
  g_mainWindow = nullptr;
  RoutingProbe probe;
  // An invented value: no window stands behind it, so it serves only to be remembered and
  // compared.
  const HWND window = reinterpret_cast<HWND>(0x1234);
  MINMAXINFO info{};
  // Windows sends this message before WM_NCCREATE, when no object is bound yet, so WndProc must
  // cope with a null g_app.
  WndProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_TRUE(probe.calls.empty()) << "the first WM_GETMINMAXINFO gets default processing only";
  CREATESTRUCTA creation{};
  // CreateWindow hands its last argument over in this field, which is how the window procedure
  // learns of the object.
  creation.lpCreateParams = &probe;
  // The answer matters: FALSE to WM_NCCREATE would make the creation of the window fail.
  EXPECT_EQ(WndProc(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation)), TRUE);
  EXPECT_EQ(g_app, &probe);
  EXPECT_EQ(g_mainWindow, window);
  WndProc(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(probe.calls, std::vector<std::string>{"OnGetMinMaxInfo"});
  // The probe is local and the handle invented, so neither may outlast the test.
  g_app = nullptr;
  g_mainWindow = nullptr;
}

class Startup : public testing::Test {
 protected:
  void TearDown() override { ResetFrame(); }
};

struct FailedGame : ScriptedGame {
  bool setup_result = true;
  // With setup_result false the base Setup is not reached at all.
  bool Setup() override { return setup_result && ScriptedGame::Setup(); }
  // A failed start leaves its resources to the end of the process; a test gives them back.
  void GiveBack(bool palette_created) {
    // The GDI+ case fails before the palette exists, so the caller has to say whether there is one
    // to delete.
    if (palette_created) DeletePalette();
    Release();
  }
};

TEST_F(Startup, EachFailingStepShowsItsBoxesAndTheRunStillEndsWith0) {
  // The rows follow the order of start-up: GDI+, palette, window class, window, Setup. A step
  // inside Init shows its own box and then Init's; Setup comes after Init, so it shows one box and
  // leaves a visible window.
  const struct {
    const char* name;
    std::function<void(FailedGame&)> inject;
    std::vector<std::string> boxes;
    bool window_shown;
    bool palette_created;
  } cases[] = {
      {"GDI+",
       [](FailedGame&) { standin::testing::FailNextGdiplusStartup(); },
       {"GdiplusStartup() - FAILED", "Init() - FAILED"},
       false,
       false},
      {"class",
       [](FailedGame&) {
         // Registering a class name that is already taken fails, so claiming it first makes the
         // game's own registration fail.
         WNDCLASSA taken{};
         taken.lpfnWndProc = DefWindowProcA;
         taken.lpszClassName = "Vantrel";
         RegisterClassA(&taken);
       },
       {"RegisterClass() - FAILED", "Init() - FAILED"},
       false,
       true},
      {"window",
       [](FailedGame&) { standin::testing::FailNextCreateWindow(); },
       {"CreateWindow() - FAILED", "Init() - FAILED"},
       false,
       true},
      {"setup",
       [](FailedGame& game) { game.setup_result = false; },
       {"Setup() - FAILED"},
       true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FailedGame game;
    // Has to come before inject, whose fault or registered class must still be in force when Run
    // starts.
    ResetFrame();
    c.inject(game);
    BoxAnswerer boxes;
    EXPECT_EQ(game.Run(GetModuleHandleA(nullptr)), 0);
    std::vector<std::string> texts;
    for (const auto& box : boxes.shown()) {
      texts.push_back(box.text);
      EXPECT_EQ(box.caption, "Error");
      // No owner even in the setup case, where the window already exists.
      EXPECT_EQ(box.owner, nullptr);
      EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    }
    EXPECT_EQ(texts, c.boxes);
    EXPECT_EQ(game.cleanups, 0) << "a failed start runs no shutdown";
    // Gives null when the handle has no live window, as in the cases that fail before one is made,
    // so the check below tests the pointer first.
    QWidget* top = standin::testing::TopLevelWidget(g_mainWindow);
    EXPECT_EQ(top != nullptr && top->isVisible(), c.window_shown);
    // Left to the end, because the checks above look at what the failed start leaves standing.
    game.GiveBack(c.palette_created);
  }
}

TEST_F(Startup, NormalRunShutsDownOnceInOrder) {
  bool palette_alive_in_cleanup = false;
  struct Probe : ScriptedGame {
    bool* alive;
    void Cleanup() override {
      ScriptedGame::Cleanup();
      // The palette and the surfaces must still be there when the hook runs.
      *alive = FontSmall && FontSmall->handle && g_target && g_target->handle;
    }
  } probe;
  // The pointer has no initial value, so it must be set before the run calls Cleanup.
  probe.alive = &palette_alive_in_cleanup;
  probe.steps = {[] {}};
  EXPECT_EQ(RunGame(probe), 0);
  EXPECT_EQ(probe.cleanups, 1);
  EXPECT_TRUE(palette_alive_in_cleanup);
  EXPECT_EQ(g_target, nullptr) << "released after the hook";
  EXPECT_EQ(probe.BackBuffer(), nullptr);
  EXPECT_EQ(probe.WindowGraphics(), nullptr);
  EXPECT_EQ(standin::testing::TopLevelWidget(g_mainWindow), nullptr) << "the window is gone";
}

TEST_F(Startup, WindowIsTitledAndShowsTheDefaultPlan) {
  ScriptedGame game;
  game.steps = {[&] {
    QWidget* top = standin::testing::TopLevelWidget(g_mainWindow);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->windowTitle().toStdString(), "Tessavo");
    RECT client{};
    GetClientRect(g_mainWindow, &client);
    // Keeps the pixel read below, at 97, 150, inside the client area.
    EXPECT_GT(client.right, 200);
    EXPECT_GT(client.bottom, 200);
    // The first frame is already in the back buffer.
    Gdiplus::ARGB edge = 0;
    // edge starts at 0, so a read that fails cannot pass for green.
    Gdiplus::DllExports::GdipBitmapGetPixel(game.BackBuffer()->handle, 97, 150, &edge);
    EXPECT_EQ(edge, kGreen) << "the right edge of row 0";
  }};
  EXPECT_EQ(RunGame(game), 0);
  EXPECT_EQ(game.StepsRun(), 1u);
}

class Surfaces : public testing::Test {
 protected:
  void TearDown() override { ResetFrame(); }

  // Asks GDI+ for the real size of the bitmap, not the frame for the size it remembers.
  static INT ImageWidth(BitmapObject* bitmap) {
    UINT width = 0;
    Gdiplus::DllExports::GdipGetImageWidth(bitmap->handle, &width);
    return static_cast<INT>(width);
  }
  static INT ImageHeight(BitmapObject* bitmap) {
    UINT height = 0;
    Gdiplus::DllExports::GdipGetImageHeight(bitmap->handle, &height);
    return static_cast<INT>(height);
  }
};

TEST_F(Surfaces, BackBufferFollowsTheClientSizeAndNothingElse) {
  ScriptedGame game;
  INT width = 0, height = 0;
  game.steps = {
      [&] {
        RECT client{};
        GetClientRect(g_mainWindow, &client);
        width = client.right;
        height = client.bottom;
        EXPECT_EQ(g_clientWidth, width);
        EXPECT_EQ(g_clientHeight, height);
        EXPECT_EQ(ImageWidth(game.BackBuffer()), width);
        EXPECT_EQ(ImageHeight(game.BackBuffer()), height);
        // With the next allocations failing, a rebuild would leave the objects null.
        standin::testing::FailGdipAllocCalls({0, 1, 2});
        // Sent, so it has been handled by the time the checks run. The low word of the last
        // argument holds the width, the high word the height.
        SendMessageA(g_mainWindow, WM_SIZE, 0, MAKELPARAM(width, height));
        EXPECT_NE(game.BackBuffer(), nullptr) << "an unchanged size rebuilds nothing";
        EXPECT_NE(game.WindowGraphics(), nullptr);
        EXPECT_NE(g_target, nullptr);
        // One pixel wider: all three objects are built anew, and here they fail.
        QWidget* top = standin::testing::TopLevelWidget(g_mainWindow);
        top->resize(top->width() + 1, top->height());
        // Lets pending Qt events through, so the new size has reached the game before the checks.
        QApplication::processEvents();
        // The new size is recorded even though the surfaces could not be built.
        EXPECT_EQ(g_clientWidth, width + 1);
        EXPECT_EQ(game.BackBuffer(), nullptr);
        EXPECT_EQ(game.WindowGraphics(), nullptr);
        EXPECT_EQ(g_target, nullptr);
        // Lifting the faults brings nothing back by itself: an unchanged size rebuilds nothing, so
        // it takes another change of size to recover.
        standin::testing::FailGdipAllocCalls({});
        // One pixel taller, allocations working again.
        top->resize(top->width(), top->height() + 1);
        QApplication::processEvents();
        EXPECT_EQ(g_clientHeight, height + 1);
        // Still one wider from the step that failed, so the rebuild works from the current client
        // size and not from the last one that succeeded.
        EXPECT_EQ(ImageWidth(game.BackBuffer()), width + 1);
        EXPECT_EQ(ImageHeight(game.BackBuffer()), height + 1);
        Gdiplus::ARGB edge = 0;
        Gdiplus::DllExports::GdipBitmapGetPixel(game.BackBuffer()->handle, 97, 150, &edge);
        EXPECT_EQ(edge, kGreen) << "the resized surface got a fresh frame at once";
      },
  };
  EXPECT_EQ(RunGame(game), 0);
  EXPECT_EQ(game.StepsRun(), 1u);
}

TEST_F(Surfaces, MinimisedWindowHasEmptySurfacesAndRestoringDrawsAFreshFrame) {
  ScriptedGame game;
  // Declared outside the steps because the first one stores it and the third compares with it.
  INT width = 0;
  game.steps = {
      [&] {
        width = g_clientWidth;
        // TopLevel's changeEvent turns the change of state into a size message. The results are
        // checked in the next step, after the event loop has had a turn.
        standin::testing::TopLevelWidget(g_mainWindow)->showMinimized();
        QApplication::processEvents();
      },
      [&] {
        EXPECT_EQ(g_clientWidth, 0);
        EXPECT_EQ(g_clientHeight, 0);
        // Differs from a failed allocation, which leaves the pointer itself null: here the wrapper
        // exists and holds no GDI+ bitmap, so drawing code must allow for a null handle.
        ASSERT_NE(game.BackBuffer(), nullptr);
        EXPECT_EQ(game.BackBuffer()->handle, nullptr) << "a 0 x 0 bitmap is refused";
        ASSERT_NE(g_target, nullptr);
        EXPECT_EQ(g_target->handle, nullptr);
        standin::testing::TopLevelWidget(g_mainWindow)->showNormal();
        QApplication::processEvents();
      },
      [&] {
        // Going from 0 back to the old width counts as a change of size, so the surfaces are built
        // anew.
        EXPECT_EQ(g_clientWidth, width);
        ASSERT_NE(game.BackBuffer(), nullptr);
        Gdiplus::ARGB edge = 0;
        Gdiplus::DllExports::GdipBitmapGetPixel(game.BackBuffer()->handle, 97, 150, &edge);
        EXPECT_EQ(edge, kGreen) << "restoring drew a fresh frame at once";
      },
  };
  EXPECT_EQ(RunGame(game), 0);
  EXPECT_EQ(game.StepsRun(), 3u);
}

}  // namespace
