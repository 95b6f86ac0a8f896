// Pointer and keyboard input through the real window and message loop: Qt
// events go to the window's client widget, the stand-in turns them into
// messages, and the application's handlers change the view and the offsets.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/plan_limits.h"
#include "support/client_input.h"
#include "support/scripted_game.h"

using standin::testing::BoxAnswerer;

namespace {

// Drives the application as a user would. A test builds a list of steps, RunGame runs the message
// loop, and the events one step sends have taken effect by the time the next step runs, so a step
// sends input and a later one checks the result. The steps share the game object and the pointer
// state earlier events left behind, so their order matters. A check inside a step that never ran
// cannot fail, which is why many tests also compare StepsRun with the length of their list.
void Press(Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
  Mouse(QEvent::MouseButtonPress, button, held, at);
}
// Held follows Qt's rule for the buttons of an event: the state just after it. A press therefore
// includes its own button in held, while a release leaves it out.
void Release(Qt::MouseButton button, Qt::MouseButtons held, QPoint at) {
  Mouse(QEvent::MouseButtonRelease, button, held, at);
}
// A move changes no button, so Qt wants NoButton as its cause; only the held mask tells a drag
// from a plain move.
void Move(Qt::MouseButtons held, QPoint at) { Mouse(QEvent::MouseMove, Qt::NoButton, held, at); }

class Input : public testing::Test {
 protected:
  // Runs once per test, even after a fatal failure. Tests that loop over cases call RunGame
  // several times before it.
  void TearDown() override { ResetFrame(); }

  // Runs the steps; each step's events are handled before the next step runs.
  void Run(std::vector<std::function<void()>> steps) {
    game.steps = std::move(steps);
    // A failed ASSERT here leaves only Run, so the test body still goes on to its own checks after
    // the call.
    ASSERT_EQ(RunGame(game), 0);
  }

  // Closes the trace, so each use needs a BeginDrawTrace in an earlier step. Whatever was drawn in
  // between counts, including while the loop handled that step's events.
  void ExpectNothingDrawnSince() {
    const auto calls = standin::testing::EndDrawTrace();
    EXPECT_TRUE(calls.empty()) << calls.size() << " drawing calls";
  }

  ScriptedGame game;
};

TEST_F(Input, LeftDragPansByExactlyThePointerMovement) {
  Run({
      [] {
        Press(Qt::LeftButton, Qt::LeftButton, {100, 100});
        standin::testing::BeginDrawTrace();
      },
      [&] {
        ExpectNothingDrawnSince();
        EXPECT_TRUE(game.dragging_room);
        Move(Qt::LeftButton, {130, 150});
      },
      [&] {
        EXPECT_EQ(game.shift_X, 30);
        EXPECT_EQ(game.shift_Y, 50);
        Move(Qt::LeftButton, {90, 140});
      },
      [&] {
        // From the press at (100, 100) to (90, 140) is -10 and 40: the second move adds its own
        // -40 and -10 to the 30 and 50 already there.
        EXPECT_EQ(game.shift_X, -10);
        EXPECT_EQ(game.shift_Y, 40);
        Release(Qt::LeftButton, Qt::NoButton, {90, 140});
      },
      [&] {
        EXPECT_FALSE(game.dragging_room);
        standin::testing::BeginDrawTrace();
        Move(Qt::NoButton, {300, 300});
      },
      [&] {
        ExpectNothingDrawnSince();
        EXPECT_EQ(game.shift_X, -10) << "a move with no button held changes nothing";
      },
  });
  EXPECT_EQ(game.StepsRun(), 6u);
}

// The two slots repeat across the room, so row 3 uses slot 3 % 2 = 1 and row 4 uses slot 0. The
// sideways moves of +25 and -60 cross into other rows or leave the room, yet the slot picked at
// the press must keep the drag.
TEST_F(Input, RightDragMovesTheOffsetOfThePickedRowsSlot) {
  const struct {
    const char* name;
    int press_x;  // client x at the default scale 0.5: a row is 97 pixels wide
    int slot;
  } cases[] = {
      {"row 0", 10, 0}, {"row 1", 100, 1}, {"row 3", 3 * 97 + 10, 1}, {"row 4", 4 * 97 + 5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Hides the fixture's game, so that each case starts from the default scale and zero offsets.
    ScriptedGame game;
    game.steps = {
        [&] {
          Press(Qt::RightButton, Qt::RightButton, {c.press_x, 300});
        },
        [&] {
          Move(Qt::RightButton, {c.press_x + 25, 340});
        },
        [&] {
          Move(Qt::RightButton, {c.press_x - 60, 330});
        },
        [&] {
          // The pointer goes 300, 340, 330, a net 30 pixels, and the offset changes by 30 even at
          // scale 0.5: the movement is not divided by the scale.
          EXPECT_EQ(game.row_offsets[c.slot], 30) << "the vertical movement, in plan units";
          EXPECT_EQ(game.row_offsets[1 - c.slot], 0);
          EXPECT_EQ(game.shift_X, 0);
          Release(Qt::RightButton, Qt::NoButton, {c.press_x, 330});
        },
        [&] { EXPECT_FALSE(game.dragging_row); },
    };
    ASSERT_EQ(RunGame(game), 0);
    EXPECT_EQ(game.StepsRun(), 5u);
  }
}

// Near the frame budget (one-unit planks, a first row starting far above the
// room) a drag stops where the plan would no longer fit its limits.
TEST_F(Input, RowDragStopsAtThePlansLimits) {
  Run({
      [&] {
        game.ApplyPlan({.scale = 0.5,
                        .room_width = 3250,
                        .room_height = 1000,
                        .plank_width = 194,
                        .plank_height = 1,
                        .row_count = 2,
                        .row_offsets = {-490900, 0}});
        // The starting plan must itself fit, or the refusal below would prove nothing about the
        // drag.
        ASSERT_TRUE(PlanFitsLimits(game.CurrentPlan()));
        Press(Qt::RightButton, Qt::RightButton, {10, 300});
      },
      [] {
        // With planks one unit long, 100 units further up would add 100 planks to the first row.
        Move(Qt::RightButton, {10, 200});
      },
      [&] {
        EXPECT_EQ(game.row_offsets[0], -490900) << "a step past the limit is not taken";
        Move(Qt::RightButton, {10, 250});
      },
      [&] {
        // The refused move still counts as the pointer's last position: 200 to 250 gives +50,
        // hence -490850. Measured from the press at 300 it would be -490950.
        EXPECT_EQ(game.row_offsets[0], -490850) << "a step back inside is";
        EXPECT_TRUE(PlanFitsLimits(game.CurrentPlan()));
        Release(Qt::RightButton, Qt::NoButton, {10, 250});
      },
  });
  EXPECT_EQ(game.StepsRun(), 4u);
}

TEST_F(Input, WithBothButtonsOnlyTheViewMoves) {
  Run({
      [] {
        Press(Qt::RightButton, Qt::RightButton, {10, 300});
      },
      [] {
        Press(Qt::LeftButton, Qt::LeftButton | Qt::RightButton, {10, 300});
      },
      [] {
        Move(Qt::LeftButton | Qt::RightButton, {20, 320});
      },
      [&] {
        EXPECT_EQ(game.shift_Y, 20);
        EXPECT_EQ(game.row_offsets[0], 0);
        Release(Qt::LeftButton, Qt::RightButton, {20, 320});
      },
      [] {
        Move(Qt::RightButton, {20, 335});
      },
      [&] {
        EXPECT_EQ(game.shift_Y, 20);
        // The right drag resumes from where the pointer was at the left release, 335 - 320 = 15.
        // The 20 pixels that moved the view are not added to the offset afterwards.
        EXPECT_EQ(game.row_offsets[0], 15) << "after the left release the right drag goes on";
      },
  });
}

// At the vanishing scale, 500 / 2.8e-17 is about 1.8e19 plan units, more than an int64_t holds, so
// the row must be ruled out before any conversion to an integer. At zero scale there is no plan
// position to divide out at all.
TEST_F(Input, RightPressWithoutARowStartsNoDrag) {
  const struct {
    const char* name;
    double scale;
    int shift_X;
    int press_x;
  } cases[] = {
      {"left of the room", 0.5, 300, 10},
      {"zero scale", 0.0, 0, 10},
      {"mirrored scale, right of the shift", -0.5, 0, 200},
      {"vanishing scale", 2.8e-17, 0, 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedGame game;
    game.steps = {
        [&] {
          game.scale = c.scale;
          game.shift_X = c.shift_X;
          Press(Qt::RightButton, Qt::RightButton, {c.press_x, 300});
        },
        [&] {
          Move(Qt::RightButton, {c.press_x, 350});
        },
        [&] {
          EXPECT_FALSE(game.dragging_row);
          EXPECT_EQ(game.row_offsets, (std::vector<int32_t>{0, 0}));
          Release(Qt::RightButton, Qt::NoButton, {c.press_x, 350});
        },
    };
    ASSERT_EQ(RunGame(game), 0);
    EXPECT_EQ(game.StepsRun(), 3u);
  }
}

TEST_F(Input, WheelNotchChangesTheScaleByOneHundredth) {
  Run({
      [] { Wheel(120); },
      [&] {
        // Compared within a few units in the last place, since adding hundredths rounds.
        EXPECT_DOUBLE_EQ(game.scale, 0.51);
        Wheel(-120);
        Wheel(-120);
      },
      [&] { EXPECT_DOUBLE_EQ(game.scale, 0.49); },
  });
}

TEST_F(Input, KeypadKeysZoomAndOtherKeysDoNothing) {
  Run({
      [] { KeyClick(Qt::Key_Plus, Qt::KeypadModifier, "+"); },
      [&] {
        EXPECT_EQ(game.scale, 0.5 + 0.1) << "exactly the double 0.6";
        standin::testing::BeginDrawTrace();
        KeyClick(Qt::Key_Plus, Qt::ShiftModifier, "+");
        KeyClick(Qt::Key_A, Qt::NoModifier, "a");
      },
      [&] {
        ExpectNothingDrawnSince();
        EXPECT_EQ(game.scale, 0.5 + 0.1);
        // The first five steps reach about 0.1; the sixth would land at or near zero, where the
        // plan vanishes or turns over.
        for (int i = 0; i < 6; ++i) KeyClick(Qt::Key_Minus, Qt::KeypadModifier, "-");
      },
      [&] {
        EXPECT_EQ(game.scale, 0.001) << "six steps down from 0.6 stop at the smallest scale";
        EXPECT_GT(*game.MapX(game.room_width), *game.MapX(0)) << "the plan stays upright";
        KeyClick(Qt::Key_Minus, Qt::KeypadModifier, "-");
        Wheel(-120);
      },
      [&] {
        EXPECT_EQ(game.scale, 0.001);
        Wheel(120);
      },
      [&] { EXPECT_DOUBLE_EQ(game.scale, 0.001 + 0.01); },
  });
}

// Raising such a scale to the 0.001 floor would make zooming out enlarge the plan, or flip a
// mirrored one, so the floor binds only scales that start above it.
TEST_F(Input, ZoomingOutLeavesAScaleBelowTheSmallestAsItIs) {
  for (const double loaded : {1e-5, 0.0, -0.5}) {
    SCOPED_TRACE(loaded);
    ScriptedGame game;
    game.steps = {
        [&] {
          game.scale = loaded;
          KeyClick(Qt::Key_Minus, Qt::KeypadModifier, "-");
          Wheel(-120);
        },
        [&] { EXPECT_EQ(game.scale, loaded); },
    };
    ASSERT_EQ(RunGame(game), 0);
    EXPECT_EQ(game.StepsRun(), 2u);
  }
}

TEST_F(Input, EscapeAsksBeforeClosing) {
  // Answers are given in order: No to the first box, Yes to the second.
  BoxAnswerer boxes({IDNO, IDYES});
  Run({
      [] { KeyClick(Qt::Key_Escape, Qt::NoModifier, "\x1b"); },
      [&] {
        // Fatal on purpose: the lines below index the first box.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Закрыть?");
        EXPECT_EQ(boxes.shown()[0].caption, "");
        EXPECT_EQ(boxes.shown()[0].type, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(boxes.shown()[0].owner, g_mainWindow);
        EXPECT_NE(standin::testing::TopLevelWidget(g_mainWindow), nullptr) << "No keeps the window";
        KeyClick(Qt::Key_Escape, Qt::NoModifier, "\x1b");
      },
      [] { ADD_FAILURE() << "Yes should have closed the window before this step"; },
  });
  EXPECT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(game.StepsRun(), 2u);
  EXPECT_FALSE(std::filesystem::exists("save.txt")) << "nothing is saved on the way out";
}

// A box or dialog closed by Escape's press leaves its release to the window.
TEST_F(Input, AnEscapeReleaseWithoutItsPressAsksNothing) {
  BoxAnswerer boxes;
  Run({
      [] {
        // Sent by hand to have a release with no press before it.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, "\x1b");
        QApplication::sendEvent(Client(), &release);
      },
      [&] { EXPECT_TRUE(boxes.shown().empty()); },
  });
}

// Checks the handler alone on a filled structure, then the real window, which is asked for 50 by
// 50 and must refuse.
TEST_F(Input, WindowKeepsItsMinimumTrackingSize) {
  MINMAXINFO info{};
  info.ptMaxSize = {1234, 567};
  CGame game;
  game.OnGetMinMaxInfo(0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 200);
  EXPECT_EQ(info.ptMinTrackSize.y, 200);
  EXPECT_EQ(info.ptMaxSize.x, 1234) << "the other fields stay as the system filled them";
  Run({[] {
    QWidget* top = standin::testing::TopLevelWidget(g_mainWindow);
    top->resize(50, 50);
    QApplication::processEvents();
    // The tracking size covers the whole window with its frame, so the frame geometry is measured,
    // not the client area.
    EXPECT_GE(top->frameGeometry().width(), 200);
    EXPECT_GE(top->frameGeometry().height(), 200);
  }});
}

}  // namespace
