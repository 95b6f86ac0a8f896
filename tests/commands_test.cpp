// The main menu's commands as WM_COMMAND delivers them.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/scripted_game.h"

using standin::testing::BoxAnswerer;

namespace {

// Checks what the main menu's ids do, both handed straight to WindowProc and sent to the window of
// a running game. Scripted steps issue the commands, while a BoxAnswerer answers the message boxes
// and records them for the checks that follow.
class Commands : public testing::Test {
 protected:
  void TearDown() override { ResetFrame(); }
};

TEST_F(Commands, UnknownValuesDoNothing) {
  CGame game;
  // The whole value has to match: MAKEWPARAM(40015, 1) is 105551, whose low word is the exit
  // command, yet it must do nothing.
  const WPARAM values[] = {
      40019, 40011, 40022, 0, MAKEWPARAM(40015, 1), MAKEWPARAM(40012, 1), MAKEWPARAM(40020, 1)};
  for (WPARAM value : values) {
    // A new answerer for each value, so a box is counted against the value that raised it.
    BoxAnswerer boxes;
    standin::testing::BeginDrawTrace();
    EXPECT_EQ(game.WindowProc(WM_COMMAND, value, 0), 0);
    EXPECT_TRUE(standin::testing::EndDrawTrace().empty()) << value;
    EXPECT_TRUE(boxes.shown().empty()) << value;
  }
  EXPECT_FALSE(std::filesystem::exists("save.txt"));
  EXPECT_FALSE(std::filesystem::exists("123.bmp"));
}

TEST_F(Commands, AboutAndHowToUseBoxes) {
  ScriptedGame game;
  BoxAnswerer boxes;
  // SendMessageA returns only once the command is handled, so the boxes are recorded in this
  // order.
  game.steps = {[] {
    SendMessageA(g_mainWindow, WM_COMMAND, 40020, 0);
    SendMessageA(g_mainWindow, WM_COMMAND, 40021, 0);
  }};
  ASSERT_EQ(RunGame(game), 0);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].caption, "About");
  EXPECT_FALSE(boxes.shown()[0].text.empty());
  EXPECT_EQ(boxes.shown()[1].caption, "Помощь");
  EXPECT_EQ(boxes.shown()[1].text, "левая кнопка мыши двигает комнату, правая перемещает ламинат");
  for (const auto& box : boxes.shown()) {
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
  }
}

TEST_F(Commands, ExitAsksAndYesClosesWithoutSaving) {
  ScriptedGame game;
  BoxAnswerer boxes({IDNO, IDYES});
  // A posted command is handled after its step returns, so the box answered No is first seen in
  // the second step.
  game.steps = {
      [] { PostMessageA(g_mainWindow, WM_COMMAND, 40015, 0); },
      [&] {
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Закрыть?");
        EXPECT_EQ(boxes.shown()[0].type, static_cast<UINT>(MB_YESNO));
        PostMessageA(g_mainWindow, WM_COMMAND, 40015, 0);
      },
      [] { ADD_FAILURE() << "Yes should have closed the window"; },
  };
  ASSERT_EQ(RunGame(game), 0);
  // The second step running shows that No kept the window open; the third not running shows that
  // Yes closed it.
  EXPECT_EQ(game.StepsRun(), 2u);
  EXPECT_FALSE(std::filesystem::exists("save.txt"));
}

TEST_F(Commands, SaveLoadAndExportRunFromTheMenu) {
  ScriptedGame game;
  BoxAnswerer boxes;
  game.steps = {
      [&] {
        SendMessageA(g_mainWindow, WM_COMMAND, 40012, 0);
        // Changed between save and load, so the final 0 can only come from the file.
        game.shift_X = 999;
        SendMessageA(g_mainWindow, WM_COMMAND, 40014, 0);
        SendMessageA(g_mainWindow, WM_COMMAND, 40013, 0);
      },
  };
  ASSERT_EQ(RunGame(game), 0);
  std::vector<std::string> captions;
  for (const auto& box : boxes.shown()) {
    captions.push_back(box.caption);
    EXPECT_EQ(box.owner, g_mainWindow);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Сохранено", "Загружено", "Сохранено"}));
  EXPECT_EQ(game.shift_X, 0) << "the load brought the saved shift back";
  EXPECT_TRUE(std::filesystem::exists("123.bmp"));
}

}  // namespace
