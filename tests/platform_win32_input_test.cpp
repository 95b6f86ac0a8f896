// Input: Qt's mouse, wheel and key events on the client area become the
// messages the platform posts, with client coordinates, key state and
// virtual keys; the cursor position in screen coordinates; and the capture.
#include <gtest/gtest.h>

#include <windows.h>
#include <windowsx.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <optional>
#include <string>
#include <vector>

#include "standin/testing.h"
#include "support/window_suite.h"

namespace {

// Leaves all handling to the default procedure, because the tests read posted messages straight
// from the queue in Input::Posted. The default matters for WM_PAINT, which it validates; without
// that the same paint would be due again.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Holds the parts of a posted message that the tests compare. The window handle is not among them,
// as Posted checks it itself. The defaulted comparison lets whole vectors be compared, so a
// missing, extra or reordered message fails a test.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Message&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Message. A move to (30, 45) with the left button held prints as {0x200, 0x1, 0x2d001e}: y is in
// the high word and x in the low one.
void PrintTo(const Message& m, std::ostream* out) {
  *out << "{0x" << std::hex << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}";
}

// Tests drive the window from the Qt side, through QTest on the top-level window or events sent to
// the client widget, and then compare what Posted takes off the queue. Positions are written in
// client coordinates and go through InWindow before QTest gets them.
class Input : public WindowSuite {
 protected:
  Input() : WindowSuite({"InputTest", Procedure}) {}

  void SetUp() override {
    WindowSuite::SetUp();
    window = Open(40, 30, 400, 300);
    ASSERT_NE(window, nullptr);
    // Lets Qt work through the events that showing the window caused, before the widgets are
    // looked up and the queue is emptied.
    QApplication::processEvents();
    top = standin::testing::TopLevelWidget(window);
    client = standin::testing::ClientWidget(window);
    Posted();  // the show's paint
  }

  // What the window has posted so far, paints left out.
  std::vector<Message> Posted() {
    // GetMessageA waits when the queue is empty, so a marker is posted behind whatever is already
    // there. Reaching it means that all earlier posted messages have been read.
    PostMessageA(nullptr, WM_APP, 0, 0);
    std::vector<Message> messages;
    MSG msg{};
    // The marker is known by its null window together with WM_APP, so a WM_APP for the window
    // itself would be collected like other messages.
    while (GetMessageA(&msg, nullptr, 0, 0) && !(msg.hwnd == nullptr && msg.message == WM_APP)) {
      if (msg.message == WM_PAINT) {
        // A paint has to be dispatched and not just skipped: only handling it validates the
        // window, and an invalid window gets WM_PAINT again.
        DispatchMessageA(&msg);
        continue;
      }
      EXPECT_EQ(msg.hwnd, window);
      messages.push_back({msg.message, msg.wParam, msg.lParam});
    }
    return messages;
  }

  // A client position in the coordinates of the Qt window, where Qt's test events go.
  QPoint InWindow(QPoint client_point) const { return client->mapTo(top, client_point); }

  // Sends the event straight to the client widget, past the Qt window and its choice of focus
  // widget, so the key, modifiers and repeat flag arrive exactly as given. sendEvent returns after
  // delivery, which is why an event on the stack is enough.
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool repeat = false) {
    QKeyEvent event(type, key, modifiers, QString(), repeat);
    QApplication::sendEvent(client, &event);
  }

  HWND window = nullptr;
  QWidget* top = nullptr;
  QWidget* client = nullptr;
};

// The steps form one sequence and depend on each other: the first move expects MK_LBUTTON because
// the press before it is still held, and the last expects 0 because both buttons are up again.
// Reordering the rows changes the expected key states.
TEST_F(Input, MouseMessagesCarryClientCoordinatesAndKeyState) {
  enum Action { Press, Release, Move };
  // A release reports the state after the button went up, so the right button's release with
  // Control expects MK_CONTROL without MK_RBUTTON. Move rows carry no modifiers because the
  // mouseMove call below takes none.
  const struct {
    Action action;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    QPoint at;
    Message expected;
  } steps[] = {
      {Press, Qt::LeftButton, {}, {10, 20}, {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20)}},
      {Move, Qt::NoButton, {}, {30, 45}, {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 45)}},
      {Release, Qt::LeftButton, {}, {30, 45}, {WM_LBUTTONUP, 0, MAKELPARAM(30, 45)}},
      {Press,
       Qt::RightButton,
       Qt::ShiftModifier,
       {5, 6},
       {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT, MAKELPARAM(5, 6)}},
      {Release,
       Qt::RightButton,
       Qt::ControlModifier,
       {7, 8},
       {WM_RBUTTONUP, MK_CONTROL, MAKELPARAM(7, 8)}},
      {Move, Qt::NoButton, {}, {150, 90}, {WM_MOUSEMOVE, 0, MAKELPARAM(150, 90)}},
  };
  for (const auto& s : steps) {
    QWindow* qt_window = top->windowHandle();
    // Qt moves the pointer to a press or release first, as the platform does: that move is not
    // checked.
    if (s.action != Move) {
      QTest::mouseMove(qt_window, InWindow(s.at));
      Posted();
    }
    switch (s.action) {
      case Press:
        QTest::mousePress(qt_window, s.button, s.modifiers, InWindow(s.at));
        break;
      case Release:
        QTest::mouseRelease(qt_window, s.button, s.modifiers, InWindow(s.at));
        break;
      case Move:
        QTest::mouseMove(qt_window, InWindow(s.at));
        break;
    }
    EXPECT_EQ(Posted(), std::vector<Message>{s.expected});
  }
}

// Unlike the other mouse messages, the wheel carries a screen position, so the expected point
// comes from mapToGlobal. One Qt event must give one message even for two notches, as with 240.
TEST_F(Input, WheelCarriesNotchesInTheHighWordAndTheScreenPosition) {
  const struct {
    int delta;
    Qt::KeyboardModifiers modifiers;
    WPARAM key_state;
  } cases[] = {{120, {}, 0}, {-120, {}, 0}, {240, Qt::ControlModifier, MK_CONTROL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    const QPointF at(60, 70);
    const QPoint screen = client->mapToGlobal(at.toPoint());
    // The turn is given as the vertical angle delta, with an empty pixel delta. Qt counts 120 for
    // a notch, the same unit as the message, so the number should pass through unchanged.
    QWheelEvent event(at, client->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                      c.modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(client, &event);
    const std::vector<Message> posted = Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_MOUSEWHEEL));
    // The high word is read as a signed short: -120 is stored as 0xFF88 and must come back as
    // -120, not as 65416.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(posted[0].wParam), c.delta);
    EXPECT_EQ(LOWORD(posted[0].wParam), c.key_state);
    EXPECT_EQ(GET_X_LPARAM(posted[0].lParam), screen.x());
    EXPECT_EQ(GET_Y_LPARAM(posted[0].lParam), screen.y());
  }
}

// The Qt key alone does not settle the virtual key. Key_Plus is VK_ADD with the keypad modifier
// and VK_OEM_PLUS without it, where it shares the code with Key_Equal. Letters give the capital's
// code with or without Shift.
TEST_F(Input, KeysBecomeVirtualKeysOnPressAndRelease) {
  const struct {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<WPARAM> virtual_key;  // none: no message at all
  } cases[] = {
      {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
      {"keypad minus", Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT},
      {"main plus", Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS},
      {"main equals", Qt::Key_Equal, {}, VK_OEM_PLUS},
      {"main minus", Qt::Key_Minus, {}, VK_OEM_MINUS},
      {"keypad 7", Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
      {"digit 0", Qt::Key_0, {}, '0'},
      {"digit 9", Qt::Key_9, {}, '9'},
      {"letter a", Qt::Key_A, {}, 'A'},
      {"letter Z", Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {"F1", Qt::Key_F1, {}, VK_F1},
      {"F12", Qt::Key_F12, {}, VK_F1 + 11},
      {"Escape", Qt::Key_Escape, {}, VK_ESCAPE},
      {"Return", Qt::Key_Return, {}, VK_RETURN},
      {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {"Tab", Qt::Key_Tab, {}, VK_TAB},
      {"Backspace", Qt::Key_Backspace, {}, VK_BACK},
      {"Space", Qt::Key_Space, {}, VK_SPACE},
      {"Left", Qt::Key_Left, {}, VK_LEFT},
      {"Up", Qt::Key_Up, {}, VK_UP},
      {"Right", Qt::Key_Right, {}, VK_RIGHT},
      {"Down", Qt::Key_Down, {}, VK_DOWN},
      {"Home", Qt::Key_Home, {}, VK_HOME},
      {"End", Qt::Key_End, {}, VK_END},
      {"Page Up", Qt::Key_PageUp, {}, VK_PRIOR},
      {"Page Down", Qt::Key_PageDown, {}, VK_NEXT},
      {"Insert", Qt::Key_Insert, {}, VK_INSERT},
      {"Delete", Qt::Key_Delete, {}, VK_DELETE},
      {"Shift", Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
      {"Control", Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
      {"Alt", Qt::Key_Alt, Qt::AltModifier, VK_MENU},
      {"Meta has no code here", Qt::Key_Meta, {}, std::nullopt},
      {"Caps Lock has no code here", Qt::Key_CapsLock, {}, std::nullopt},
      {"a Cyrillic letter has no code here", 0x0439, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Key(QEvent::KeyPress, c.key, c.modifiers);
    Key(QEvent::KeyRelease, c.key, c.modifiers);
    // Stays empty for a key with no virtual key, so the comparison then demands that neither the
    // press nor the release posted anything.
    std::vector<Message> expected;
    if (c.virtual_key) {
      // lParam: a repeat count of 1; the release has the previous-state and transition bits.
      expected = {{WM_KEYDOWN, *c.virtual_key, 1}, {WM_KEYUP, *c.virtual_key, 0xC0000001}};
    }
    EXPECT_EQ(Posted(), expected);
  }
}

// Here the keys take the full route from the Qt window to the widget, unlike in Key. Tab is worth
// checking because Qt widgets normally use it to move the focus, which would swallow it before the
// client saw it.
TEST_F(Input, KeysReachTheClientThroughTheWindow) {
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Tab}) {
    QTest::keyClick(top->windowHandle(), key);
    const std::vector<Message> posted = Posted();
    ASSERT_EQ(posted.size(), 2u) << key;
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(posted[1].message, static_cast<UINT>(WM_KEYUP));
  }
}

// The held key is played as Qt reports it, in pairs of a release and a press marked as repeats.
// Six Qt events must become four messages: the marked releases vanish, and the marked presses have
// bit 30 set, giving 0x40000001, as the key was already down.
TEST_F(Input, HoldingAKeyRepeatsThePressAlone) {
  Key(QEvent::KeyPress, Qt::Key_Right, {});
  for (int i = 0; i < 2; ++i) {
    Key(QEvent::KeyRelease, Qt::Key_Right, {}, true);
    Key(QEvent::KeyPress, Qt::Key_Right, {}, true);
  }
  Key(QEvent::KeyRelease, Qt::Key_Right, {});
  EXPECT_EQ(Posted(), (std::vector<Message>{{WM_KEYDOWN, VK_RIGHT, 1},
                                            {WM_KEYDOWN, VK_RIGHT, 0x40000001},
                                            {WM_KEYDOWN, VK_RIGHT, 0x40000001},
                                            {WM_KEYUP, VK_RIGHT, 0xC0000001}}));
}

// Compares three routes to the same point: GetCursorPos, ClientToScreen and Qt's mapToGlobal. The
// last check makes sure that screen and client coordinates differ, as otherwise an unconverted
// position would pass too.
TEST_F(Input, CursorPositionIsInScreenCoordinates) {
  for (const QPoint at : {QPoint(15, 25), QPoint(200, 120)}) {
    QTest::mouseMove(top->windowHandle(), InWindow(at));
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    // ClientToScreen converts in place, so this starts as the client position and holds the screen
    // position after the call.
    POINT expected{at.x(), at.y()};
    ASSERT_TRUE(ClientToScreen(window, &expected));
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);
    const QPoint global = client->mapToGlobal(at);
    EXPECT_EQ(QPoint(cursor.x, cursor.y), global);
    EXPECT_NE(QPoint(cursor.x, cursor.y), at) << "the window is not at the screen's origin";
  }
  // Takes the moves made above off the queue, which also checks that they were posted for this
  // window.
  Posted();
}

TEST_F(Input, CaptureKeepsMovesComingFromOutsideTheWindow) {
  const QPoint outside(-25, -35);  // above and left of the Qt window, in its coordinates
  // The pointer is moved in Qt window coordinates, but the message carries client coordinates, so
  // the expected position has to be mapped.
  const QPoint in_client = client->mapFrom(top, outside);
  const Message expected_move{WM_MOUSEMOVE, 0, MAKELPARAM(in_client.x(), in_client.y())};
  const struct {
    const char* name;
    bool capture;
    std::vector<Message> expected;
  } cases[] = {{"captured", true, {expected_move}}, {"not captured", false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.capture) {
      // SetCapture returns the previous holder, so null also shows that the test began without a
      // capture.
      EXPECT_EQ(SetCapture(window), nullptr) << "nothing had the capture";
      EXPECT_EQ(GetCapture(), window);
    }
    QTest::mouseMove(top->windowHandle(), outside);
    const std::vector<Message> posted = Posted();
    EXPECT_EQ(posted, c.expected);
    if (!posted.empty()) {
      // Each coordinate has 16 bits in lParam: -25 is stored as 0xFFE7, and the macro extends the
      // sign when it reads it back.
      EXPECT_LT(GET_X_LPARAM(posted[0].lParam), 0) << "negative positions survive";
      EXPECT_LT(GET_Y_LPARAM(posted[0].lParam), 0);
    }
    // Runs in the uncaptured case as well, so releasing with nothing captured must succeed too.
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // Brings the pointer back inside, so that the next case again starts with a move from inside
    // to outside. The move's own message is dropped.
    QTest::mouseMove(top->windowHandle(), InWindow({100, 100}));
    Posted();
  }
}

// A press inside the client must keep the drag coming when the pointer leaves, with no SetCapture
// call. All three messages are read at the end, so their order is checked along with the client
// coordinates outside the window.
TEST_F(Input, AHeldButtonKeepsMovesComingWithoutCapture) {
  // Puts the pointer at the press position first and drops that move, so that the list below
  // starts with the press.
  QTest::mouseMove(top->windowHandle(), InWindow({50, 50}));
  Posted();
  QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, InWindow({50, 50}));
  QTest::mouseMove(top->windowHandle(), QPoint(-10, -20));
  QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, QPoint(-10, -20));
  const QPoint in_client = client->mapFrom(top, QPoint(-10, -20));
  const LPARAM outside = MAKELPARAM(in_client.x(), in_client.y());
  EXPECT_EQ(Posted(), (std::vector<Message>{{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50)},
                                            {WM_MOUSEMOVE, MK_LBUTTON, outside},
                                            {WM_LBUTTONUP, 0, outside}}));
}

}  // namespace
