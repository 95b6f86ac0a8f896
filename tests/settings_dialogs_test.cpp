// The settings dialogs through the real stand-in: fields typed as a user types
// them, "ОК", "Отмена", Escape and the close button, and the boxes that refuse
// bad values.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/plan_settings.h"
#include "core/plan_view.h"
#include "support/scripted_game.h"

using standin::testing::BoxAnswerer;
using standin::testing::DialogDriver;
using Step = std::function<void(QWidget*)>;

namespace {

// Each test hands RunDialog a menu command, a list of steps and a starting plan, then checks the
// plan that comes back. The step builders only wrap an action in a function taking the dialog;
// nothing happens until the driver calls it during the game's message loop. Steps find their
// widget by focus or button text when they run, so their order decides which field they reach.
// What a step sees inside the dialog is copied to locals of the test and checked after the run.
constexpr WPARAM kRoom = 40016, kPlank = 40017, kSlots = 40018;

class SettingsDialogs : public testing::Test {
 protected:
  // RunGame resets the frame only before a run, so this clears what the last one left. It runs
  // after the test body, which can therefore still read the client size.
  void TearDown() override { ResetFrame(); }
};

// The dialog's own focus: the field that takes the keys while the dialog is active.
QLineEdit* FocusedEdit(QWidget* dialog) { return qobject_cast<QLineEdit*>(dialog->focusWidget()); }

// Typing into the field that has the focus replaces its selected text.
Step Type(const QString& text) {
  // The text is captured by value because the step outlives this call.
  return [text](QWidget* dialog) {
    QLineEdit* edit = FocusedEdit(dialog);
    ASSERT_NE(edit, nullptr) << "no field has the focus";
    QTest::keyClicks(edit, text);
  };
}

Step Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return [key, modifiers](QWidget* dialog) {
    QWidget* target = dialog->focusWidget();
    // With no focused child the key goes to the dialog itself, so Escape still arrives.
    QTest::keyClick(target ? target : dialog, key, modifiers);
  };
}

Step Click(const QString& button_text) {
  return [button_text](QWidget* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
      // Returning at the first match skips the failure below and touches no other button after a
      // click that may have closed the dialog.
      if (button->text() == button_text) return QTest::mouseClick(button, Qt::LeftButton);
    }
    ADD_FAILURE() << "no button " << button_text.toStdString();
  };
}

// The dialog's lines (static text that is not a field's label) joined.
std::string Lines(QWidget* dialog) {
  std::string lines;
  // The newline after each label keeps a search from matching across two of them.
  for (QLabel* label : dialog->findChildren<QLabel*>()) lines += label->text().toStdString() + "\n";
  return lines;
}

// Runs the game with the command posted, the dialog steps run inside it,
// and returns the plan afterwards.
PlanValues RunDialog(WPARAM command, std::vector<Step> steps, const PlanValues& start,
                     size_t* steps_run = nullptr) {
  ScriptedGame game;
  DialogDriver driver(std::move(steps));
  // The second, empty step keeps the window open. ScriptedGame posts WM_CLOSE as soon as its last
  // step has run, so with one step the close would be queued right behind the command and could be
  // dispatched while the dialog is up. A step message that meets an active modal widget is posted
  // again until the dialog is gone.
  game.steps = {[&] {
                  // The plan is applied before the command is posted, so the dialog opens on these
                  // values.
                  game.ApplyPlan(start);
                  PostMessageA(g_mainWindow, WM_COMMAND, command, 0);
                },
                [] {}};
  EXPECT_EQ(RunGame(game), 0);
  if (steps_run) *steps_run = driver.StepsRun();
  return game.CurrentPlan();
}

TEST_F(SettingsDialogs, RoomTypedOverTheSelectedFieldsAndTheGapTakenOff) {
  std::string caption, summary;
  const PlanValues plan =
      RunDialog(kRoom,
                {
                    [&](QWidget* dialog) {
                      caption = dialog->windowTitle().toStdString();
                      ASSERT_NE(FocusedEdit(dialog), nullptr);
                      EXPECT_EQ(FocusedEdit(dialog)->selectedText().toStdString(), "3250");
                    },
                    Type("4200"),
                    Key(Qt::Key_Tab),
                    [](QWidget* dialog) {
                      ASSERT_NE(FocusedEdit(dialog), nullptr);
                      EXPECT_EQ(FocusedEdit(dialog)->selectedText().toStdString(), "2780")
                          << "Tab selects the next field's text";
                    },
                    Type("3650"),
                    Key(Qt::Key_Tab),
                    Type("10"),
                    [&](QWidget* dialog) { summary = Lines(dialog); },
                    Key(Qt::Key_Return),
                },
                DefaultPlan());
  EXPECT_EQ(caption, "Комната");
  // The summary was read before Return, so the line already takes the gap off while the fields are
  // being edited: 4200 - 2 x 10 = 4180 and 3650 - 2 x 10 = 3630.
  EXPECT_NE(summary.find("4180 x 3630"), std::string::npos) << summary;
  EXPECT_EQ(plan.room_width, 4180);
  EXPECT_EQ(plan.room_height, 3630);
  EXPECT_EQ(plan.plank_width, 194) << "the plank stays";
  EXPECT_TRUE(RoomLiesInView(
      plan, {static_cast<double>(g_clientWidth), static_cast<double>(g_clientHeight)}))
      << "a room past the window is shown whole";
}

TEST_F(SettingsDialogs, AViewThatStillHoldsTheRoomStays) {
  PlanValues start = DefaultPlan();
  start.scale = 0.05;
  start.shift_X = 300;
  start.shift_Y = 40;
  const PlanValues plan =
      RunDialog(kPlank, {Type("200"), Key(Qt::Key_Tab), Type("1400"), Key(Qt::Key_Return)}, start);
  EXPECT_EQ(plan.plank_width, 200);
  EXPECT_EQ(plan.plank_height, 1400);
  // Exact equality is meant here: the scale has to come through untouched, not recomputed to
  // something close.
  EXPECT_EQ(plan.scale, 0.05);
  EXPECT_EQ(plan.shift_X, 300);
  EXPECT_EQ(plan.shift_Y, 40);
}

TEST_F(SettingsDialogs, CancelEscapeAndTheCloseButtonChangeNothing) {
  const struct {
    const char* name;
    Step leave;
  } cases[] = {
      {"Отмена", Click("Отмена")},
      {"Escape", Key(Qt::Key_Escape)},
      {"close button", [](QWidget* dialog) { dialog->close(); }},
  };
  for (WPARAM command : {kRoom, kPlank, kSlots}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      size_t run = 0;
      const PlanValues plan = RunDialog(command, {Type("777"), c.leave}, DefaultPlan(), &run);
      // An unchanged plan would also result if no dialog had opened; two steps run show that the
      // text was typed and the dialog then left.
      EXPECT_EQ(run, 2u);
      EXPECT_EQ(plan, DefaultPlan());
    }
  }
}

// The upper limit for the gap follows from the default room's shorter side, 2780: 2 x 1389 = 2778
// leaves 2, while 1390 at each wall would leave nothing. The room width of 100000000 is within its
// own range and is refused only for the size of the resulting plan.
TEST_F(SettingsDialogs, BadEntriesShowTheirBoxAndKeepTheDialogAndThePlan) {
  const struct {
    WPARAM command;
    int tabs;  // from the first field
    const char* text;
    const char* box;  // what the box's text begins with
  } cases[] = {
      {kRoom, 0, "abc",
       "Ширина комнаты: нужно целое число. Допустимо целое число от 1 до 100000000."},
      {kRoom, 1, "", "Высота комнаты: поле пустое."},
      {kRoom, 0, "0",
       "Ширина комнаты: число вне допустимого диапазона. Допустимо целое число от 1"},
      {kRoom, 0, "100000001", "Ширина комнаты: число вне"},
      {kRoom, 2, "-1",
       "Зазор у каждой стены: число вне допустимого диапазона. Допустимо целое "
       "число от 0 до 1389."},
      {kRoom, 0, "100000000", "Ширина комнаты: с таким значением план слишком велик"},
      {kPlank, 1, "-5", "Длина доски: число вне"},
      {kSlots, 0, "0",
       "Число слотов: число вне допустимого диапазона. Допустимо целое число от 1 "
       "до 100000."},
      {kSlots, 1, "1,,2", "Смещения слотов: нужно целое число. Каждое смещение"},
      {kSlots, 2, "x", "Кратчайший отрезок: нужно целое число"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new answerer for each case starts the count of boxes at zero.
    BoxAnswerer boxes;
    std::vector<Step> steps;
    for (int i = 0; i < c.tabs; ++i) steps.push_back(Key(Qt::Key_Tab));
    // Typing an empty string would send no keys and leave the old value, so the empty case deletes
    // the selected text instead.
    steps.push_back(c.text[0] ? Type(c.text) : Key(Qt::Key_Delete));
    steps.push_back(Key(Qt::Key_Return));
    // Capturing by reference works because RunDialog returns only after the loop has ended, while
    // these locals are still alive.
    steps.push_back([&](QWidget* dialog) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      QLineEdit* edit = FocusedEdit(dialog);
      ASSERT_NE(edit, nullptr) << "the focus is back in a field";
      EXPECT_EQ(edit->text().toStdString(), c.text) << "the field at fault";
      EXPECT_EQ(edit->selectedText(), edit->text()) << "with its text selected";
    });
    // The dialog has to be left by hand, since the refused entry keeps it open and the game's next
    // step waits for it.
    steps.push_back(Key(Qt::Key_Escape));
    size_t run = 0;
    const PlanValues plan = RunDialog(c.command, steps, DefaultPlan(), &run);
    // The steps are passed as a copy, so the size is still the full count. Had Return closed the
    // dialog, the later steps would have had none to run in.
    EXPECT_EQ(run, steps.size()) << "the dialog stayed open after the box";
    ASSERT_EQ(boxes.shown().size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(boxes.shown()[0].text.rfind(c.box, 0), 0u) << boxes.shown()[0].text;
    EXPECT_EQ(plan, DefaultPlan());
  }
}

TEST_F(SettingsDialogs, AChangedCountKeepsTheOffsetsAndGivesNewSlotsZero) {
  const PlanValues plan = RunDialog(
      kSlots, {Type("4"), Key(Qt::Key_Tab), Type("10, 20 30"), Key(Qt::Key_Return)}, DefaultPlan());
  EXPECT_EQ(plan.row_count, 4);
  // Commas and spaces both separate offsets; three are given for four slots, so the last becomes
  // 0.
  EXPECT_EQ(plan.row_offsets, (std::vector<int32_t>{10, 20, 30, 0}));
}

TEST_F(SettingsDialogs, FitWritesTheBestOffsetsAndTheLineFollowsTheField) {
  PlanValues trial = DefaultPlan();
  trial.room_width = 4180;
  trial.room_height = 3630;
  trial.plank_width = 193;
  trial.plank_height = 1380;
  std::string before, after, offsets;
  const PlanValues plan = RunDialog(kSlots,
                                    {
                                        Type("5"),
                                        [&](QWidget* dialog) { before = Lines(dialog); },
                                        Click("Подобрать"),
                                        [&](QWidget* dialog) {
                                          after = Lines(dialog);
                                          // The offsets field is recognised by the space in its
                                          // text, as the fitted list has several numbers.
                                          for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                                            if (edit->text().contains(u' '))
                                              offsets = edit->text().toStdString();
                                        },
                                        Click("ОК"),
                                    },
                                    trial);
  EXPECT_NE(before.find("нарушено"), std::string::npos) << before;
  EXPECT_NE(after.find("правила соблюдены"), std::string::npos) << after;
  // The expected result is computed apart from the dialog, from the same room and plank with five
  // slots at zero.
  PlanValues five_slots = trial;
  five_slots.row_count = 5;
  five_slots.row_offsets.assign(5, 0);
  const auto fitted = FitSlots({five_slots, LayingRules{}});
  // This must stop the test on failure, because std::get throws when the variant holds something
  // else.
  ASSERT_TRUE(std::holds_alternative<PlanValues>(fitted));
  const PlanValues& best = std::get<PlanValues>(fitted);
  EXPECT_EQ(offsets, OffsetsText(best.row_offsets));
  EXPECT_EQ(plan.row_offsets, best.row_offsets);
  EXPECT_EQ(plan.shortest_carried, best.shortest_carried) << "the offcut rule fit chose";
}

}  // namespace
