// The message queue: posted messages in order, WM_PAINT for invalid windows when
// nothing is posted, WM_QUIT, sent messages, mouse-move coalescing, waiting in
// Qt's event loop, registered messages and the default window procedure.
#include <gtest/gtest.h>

#include <windows.h>

#include <QTimer>
#include <QWidget>
#include <vector>

#include "standin/testing.h"
#include "support/window_suite.h"

namespace {

// Serves both as the record of a message that reached the procedure and, in the tables, as a
// message to post or expect.
struct Dispatched {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Dispatched> dispatched;
// Whether WM_PAINT is validated as the platform's default procedure does.
bool validate_paint = true;

// Records before passing the message on, so a message sent from inside the default handling is
// listed after the one that caused it. With validate_paint off, WM_PAINT returns without
// validating, and the window stays due for another paint.
LRESULT CALLBACK Recorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  dispatched.push_back({window, message, wParam, lParam});
  if (message == WM_PAINT && !validate_paint) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

// Tests post or invalidate, then take messages with Next or GetMessageA. Most start from
// ValidWindow, since a paint still due from showing the window would turn up among the messages
// they wait for.
class Queue : public WindowSuite {
 protected:
  Queue() : WindowSuite({"QueueTest", Recorder, CS_HREDRAW | CS_VREDRAW}) {}

  void SetUp() override {
    WindowSuite::SetUp();
    // The recorder's globals outlive a single test. Tests that count dispatched messages clear the
    // list again after opening a window, because creating it reaches the recorder too.
    dispatched.clear();
    validate_paint = true;
  }

  // A shown window whose first paint has been handled, so that it starts valid.
  HWND ValidWindow() const {
    const HWND window = Open();
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return window;
  }

  // Waits until a message comes. The result of GetMessageA is dropped, so a quit looks like any
  // other message here; the tests that check for the end of the loop call GetMessageA themselves.
  static MSG Next() {
    MSG msg{};
    GetMessageA(&msg, nullptr, 0, 0);
    return msg;
  }
};

TEST_F(Queue, PostedMessagesComeInOrderWithTheirParameters) {
  const HWND window = ValidWindow();
  ASSERT_TRUE(PostMessageA(window, WM_USER + 1, 10, 20));
  // With no window the message belongs to the thread, yet it keeps its place between the two for
  // the window.
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 30, 40));  // a message for the thread
  ASSERT_TRUE(PostMessageA(window, WM_COMMAND, 40012, 0));
  const Dispatched expected[] = {{window, WM_USER + 1, 10, 20},
                                 {nullptr, WM_USER + 2, 30, 40},
                                 {window, WM_COMMAND, 40012, 0}};
  for (const Dispatched& e : expected) {
    MSG msg{};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.hwnd, e.window);
    EXPECT_EQ(msg.message, e.message);
    EXPECT_EQ(msg.wParam, e.wParam);
    EXPECT_EQ(msg.lParam, e.lParam);
  }
}

TEST_F(Queue, DispatchCallsTheWindowsProcedure) {
  const HWND window = ValidWindow();
  PostMessageA(window, WM_USER + 5, 1, 2);
  const MSG msg = Next();
  EXPECT_FALSE(TranslateMessage(&msg)) << "no character message is made";
  // Drops what creating and showing the window sent, so that the one entry left is from
  // DispatchMessageA.
  dispatched.clear();
  DispatchMessageA(&msg);
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].window, window);
  EXPECT_EQ(dispatched[0].message, static_cast<UINT>(WM_USER + 5));
}

// Goes through a paint's whole life: it waits behind posted messages, returns as long as the
// handler leaves the window invalid, and stops after BeginPaint and EndPaint.
TEST_F(Queue, PaintComesOnlyWhenNothingIsPostedAndUntilValidated) {
  const HWND window = ValidWindow();
  const RECT first{10, 20, 30, 40}, second{50, 5, 60, 25};
  InvalidateRect(window, &first, FALSE);
  InvalidateRect(window, &second, FALSE);
  PostMessageA(window, WM_USER, 0, 0);
  EXPECT_EQ(Next().message, static_cast<UINT>(WM_USER)) << "posted messages go first";
  // The recorder now ignores paints, so each of the three rounds below must get a new WM_PAINT for
  // the same invalid area.
  validate_paint = false;
  for (int i = 0; i < 3; ++i) {
    const MSG msg = Next();
    ASSERT_EQ(msg.message, static_cast<UINT>(WM_PAINT)) << "a paint not validated comes again";
    EXPECT_EQ(msg.hwnd, window);
    DispatchMessageA(&msg);
  }
  PAINTSTRUCT paint{};
  ASSERT_NE(BeginPaint(window, &paint), nullptr);
  // The update rectangle is the bounding box of what was invalidated.
  EXPECT_EQ(paint.rcPaint.left, 10);
  // The first rectangle gives left 10 and bottom 40, the second top 5 and right 60. The result
  // covers both, including points that were in neither.
  EXPECT_EQ(paint.rcPaint.top, 5);
  EXPECT_EQ(paint.rcPaint.right, 60);
  EXPECT_EQ(paint.rcPaint.bottom, 40);
  EXPECT_TRUE(EndPaint(window, &paint));
  // Validated: the next message is the one posted later, not another WM_PAINT.
  QTimer::singleShot(30, [window] { PostMessageA(window, WM_USER + 9, 0, 0); });
  EXPECT_EQ(Next().message, static_cast<UINT>(WM_USER + 9));
}

// A class with the redraw styles is invalidated whole even when it shrinks, and one without them
// only where new area appeared. QueueTest has both styles, so its two cases do not show which
// style caused the repaint.
TEST_F(Queue, ShowingAndResizingInvalidateAsTheClassStylesSay) {
  WNDCLASSA plain{};
  plain.lpfnWndProc = Recorder;
  plain.lpszClassName = "QueuePlain";  // neither CS_HREDRAW nor CS_VREDRAW
  ASSERT_NE(RegisterClassA(&plain), 0);
  const struct {
    const char* name;
    const char* window_class;
    QSize change;
    bool whole;  // else only the strip that came into view
  } cases[] = {
      {"narrower, CS_HREDRAW", "QueueTest", {-30, 0}, true},
      {"lower, CS_VREDRAW", "QueueTest", {0, -20}, true},
      {"wider, no redraw style", "QueuePlain", {30, 0}, false},
      {"taller, no redraw style", "QueuePlain", {0, 20}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND window = CreateWindowExA(0, c.window_class, "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                        nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    RECT before{};
    GetClientRect(window, &before);
    PAINTSTRUCT paint{};
    // Reads the paint due from showing the window and validates it, so the rectangle read after
    // the resize comes from the resize alone.
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    EXPECT_EQ(paint.rcPaint.right, before.right) << "showing invalidates the whole client area";
    EXPECT_EQ(paint.rcPaint.bottom, before.bottom);
    QWidget* top = standin::testing::TopLevelWidget(window);
    // Resizes the Qt widget rather than calling the platform, as a user dragging the frame would.
    top->resize(top->size() + c.change);
    RECT after{};
    GetClientRect(window, &after);
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    // The cases without redraw styles change one dimension each, so a positive width change picks
    // the strip on the right and anything else the strip at the bottom. A client 300 wide that
    // grows by 30 expects left 300 and right 330.
    const RECT expected = c.whole ? after
                          : c.change.width() > 0
                              ? RECT{before.right, 0, after.right, after.bottom}
                              : RECT{0, before.bottom, after.right, after.bottom};
    EXPECT_EQ(paint.rcPaint.left, expected.left);
    EXPECT_EQ(paint.rcPaint.top, expected.top);
    EXPECT_EQ(paint.rcPaint.right, expected.right);
    EXPECT_EQ(paint.rcPaint.bottom, expected.bottom);
  }
}

TEST_F(Queue, AHiddenWindowGetsNoPaint) {
  const HWND window = ValidWindow();
  ShowWindow(window, SW_HIDE);
  InvalidateRect(window, nullptr, TRUE);
  // The late message is what ends the wait. If the hidden window were due a paint, WM_PAINT would
  // be returned during the 30 ms before it.
  QTimer::singleShot(30, [window] { PostMessageA(window, WM_USER + 3, 0, 0); });
  EXPECT_EQ(Next().message, static_cast<UINT>(WM_USER + 3));
}

// The quit keeps behind messages posted earlier but goes ahead of a waiting paint. GetMessageA
// returns FALSE for it once, and the loop can go on afterwards.
TEST_F(Queue, QuitEndsTheLoopAfterWhatWasPostedBefore) {
  for (const int code : {0, 3, -1}) {
    SCOPED_TRACE(code);
    const HWND window = ValidWindow();
    PostMessageA(window, WM_USER + 1, 0, 0);
    PostQuitMessage(code);
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    InvalidateRect(window, nullptr, FALSE);  // a paint waits, but the quit comes first
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    // The code is widened as a signed value, so -1 comes back with all bits of wParam set.
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(code));
    const MSG paint = Next();
    EXPECT_EQ(paint.message, static_cast<UINT>(WM_PAINT)) << "the quit is taken once";
    // Validates the window, so that its paint is not still waiting when the next code is tried.
    DispatchMessageA(&paint);
  }
}

// No message is taken from the queue here: the procedure has already run when SendMessageA
// returns. WM_NCCREATE is used because its default result is TRUE, which differs from the usual 0
// and so shows that the result is passed back.
TEST_F(Queue, SendMessageRunsTheProcedureBeforeReturning) {
  const HWND window = ValidWindow();
  dispatched.clear();
  EXPECT_EQ(SendMessageA(window, WM_NCCREATE, 7, 8), TRUE) << "the procedure's own result";
  ASSERT_EQ(dispatched.size(), 1u);
  EXPECT_EQ(dispatched[0].message, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(dispatched[0].wParam, 7u);
  EXPECT_EQ(dispatched[0].lParam, 8);
}

// A new move replaces a waiting one only if that is the last in the queue and for the same window.
// Of moves 1, 2 and 3 only 3 is received, but a press in between keeps all the messages, so the
// press is not seen with a later position.
TEST_F(Queue, AMouseMoveReplacesOneWaitingAtTheEnd) {
  const HWND a = ValidWindow();
  const HWND b = ValidWindow();
  const struct {
    const char* name;
    std::vector<Dispatched> posted;
    std::vector<LPARAM> received;  // lParam of each message, in order
  } cases[] = {
      {"two moves", {{a, WM_MOUSEMOVE, 0, 1}, {a, WM_MOUSEMOVE, 0, 2}}, {2}},
      {"three moves",
       {{a, WM_MOUSEMOVE, 0, 1}, {a, WM_MOUSEMOVE, 0, 2}, {a, WM_MOUSEMOVE, 0, 3}},
       {3}},
      {"a move, a press, a move",
       {{a, WM_MOUSEMOVE, 0, 1}, {a, WM_LBUTTONDOWN, 0, 2}, {a, WM_MOUSEMOVE, 0, 3}},
       {1, 2, 3}},
      {"moves in two windows", {{a, WM_MOUSEMOVE, 0, 1}, {b, WM_MOUSEMOVE, 0, 2}}, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Dispatched& p : c.posted) PostMessageA(p.window, p.message, p.wParam, p.lParam);
    // Marks the end of the case, as Next would wait forever on an empty queue. It is posted last,
    // so it cannot come between two moves and stop them merging.
    PostMessageA(nullptr, WM_USER + 99, 0, 0);  // the end of this case
    std::vector<LPARAM> received;
    for (MSG msg = Next(); msg.message != WM_USER + 99; msg = Next())
      received.push_back(msg.lParam);
    EXPECT_EQ(received, c.received);
  }
}

// The message is posted by a Qt timer, so it can only appear if the waiting GetMessageA runs Qt's
// event loop. A wait that blocked the thread would never return.
TEST_F(Queue, GetMessageWaitsInQtsEventLoop) {
  const HWND window = ValidWindow();
  bool timer_ran = false;
  QTimer::singleShot(20, [&] {
    timer_ran = true;
    PostMessageA(window, WM_USER + 4, 0, 0);
  });
  EXPECT_EQ(Next().message, static_cast<UINT>(WM_USER + 4));
  EXPECT_TRUE(timer_ran);
}

// A filtered call takes the first match and leaves the rest in place. WM_COMMAND is taken first
// although it was posted last, then window b's other message, where the range 0, 0 means no limit,
// and window a's message is still there at the end.
TEST_F(Queue, FilterByWindowAndRange) {
  const HWND a = ValidWindow();
  const HWND b = ValidWindow();
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 2, 0, 0);
  PostMessageA(b, WM_COMMAND, 0, 0);
  MSG msg{};
  ASSERT_TRUE(GetMessageA(&msg, b, WM_COMMAND, WM_COMMAND));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_COMMAND));
  ASSERT_TRUE(GetMessageA(&msg, b, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
  EXPECT_EQ(Next().message, static_cast<UINT>(WM_USER + 1));
}

// Registered messages have to lie from 0xC000 to 0xFFFF, apart from the fixed system and WM_USER
// numbers. The same name must give the same number again, whatever its case.
TEST_F(Queue, RegisteredMessagesAreStablePerName) {
  const UINT first = RegisterWindowMessageA("TessavoQueueProbe");
  EXPECT_GE(first, 0xC000u);
  EXPECT_LE(first, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA("TessavoQueueProbe"), first);
  EXPECT_EQ(RegisterWindowMessageA("tessavoqueueprobe"), first) << "names ignore case";
  const UINT other = RegisterWindowMessageA("TessavoQueueOther");
  EXPECT_NE(other, first);
  EXPECT_GE(other, 0xC000u);
}

// Accepts its creation and handles nothing else, so nothing closes it.
LRESULT CALLBACK Silent(HWND, UINT message, WPARAM, LPARAM) { return message == WM_NCCREATE; }

// Calls the default procedure directly, on a window whose own procedure does almost nothing, so
// that the results and effects seen come from the default alone.
TEST_F(Queue, DefaultProcedureAnswers) {
  WNDCLASSA silent{};
  silent.lpfnWndProc = Silent;
  silent.lpszClassName = "QueueSilent";
  ASSERT_NE(RegisterClassA(&silent), 0);
  const HWND window =
      CreateWindowExA(0, "QueueSilent", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const struct {
    UINT message;
    WPARAM wParam;
    LRESULT result;
  } cases[] = {{WM_NCCREATE, 0, TRUE},     {WM_GETMINMAXINFO, 0, 0}, {WM_ERASEBKGND, 0, 0},
               {WM_SYSCOMMAND, 0, 0},      {WM_USER, 0, 0},          {WM_KEYDOWN, VK_ESCAPE, 0},
               {WM_SIZE, SIZE_RESTORED, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(DefWindowProcA(window, c.message, c.wParam, 0), c.result) << c.message;
  }
  EXPECT_TRUE(IsWindow(window)) << "none of these closes the window";
  ShowWindow(window, SW_SHOW);  // invalid now
  EXPECT_EQ(DefWindowProcA(window, WM_PAINT, 0, 0), 0);
  // If the default had left the window invalid, WM_PAINT would come before this delayed message.
  QTimer::singleShot(30, [window] { PostMessageA(window, WM_USER + 6, 0, 0); });
  EXPECT_EQ(Next().message, static_cast<UINT>(WM_USER + 6)) << "the default WM_PAINT validated";
  // Uses the recording class, because the closing messages are sent through the window's own
  // procedure, and the silent one would neither record them nor pass WM_CLOSE on to be handled.
  const HWND closing = ValidWindow();
  dispatched.clear();
  EXPECT_EQ(DefWindowProcA(closing, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
  std::vector<UINT> messages;
  for (const Dispatched& d : dispatched) messages.push_back(d.message);
  EXPECT_EQ(messages, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}))
      << "SC_CLOSE sends WM_CLOSE, whose default is DestroyWindow";
  EXPECT_FALSE(IsWindow(closing));
}

}  // namespace
