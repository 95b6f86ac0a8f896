// Saving and loading "save.txt" through the menu operations: the boxes they
// show, and that a failed save or load loses and changes nothing.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/plan_file.h"
#include "core/plan_format.h"
#include "plan/game.h"
#include "standin/testing.h"

using standin::testing::BoxAnswerer;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class PlanFile : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all("save.txt");
    for (const auto& entry : std::filesystem::directory_iterator("."))
      ASSERT_EQ(entry.path().string().find("save.txt"), std::string::npos);
  }

  // Runs a command and returns the caption of the one box it showed.
  std::string Caption(void (CGame::*command)()) {
    BoxAnswerer boxes;
    (game.*command)();
    EXPECT_EQ(boxes.shown().size(), 1u);
    if (boxes.shown().empty()) return {};
    EXPECT_EQ(boxes.shown()[0].text, "save.txt");
    EXPECT_EQ(boxes.shown()[0].type, static_cast<UINT>(MB_OK));
    return boxes.shown()[0].caption;
  }

  CGame game;
};

TEST_F(PlanFile, DefaultPlanSavesAsTheKnownBytes) {
  EXPECT_EQ(Caption(&CGame::SavePlan), "Сохранено");
  EXPECT_EQ(ReadFile("save.txt"), FormatPlan(DefaultPlan()));
  EXPECT_EQ(ReadFile("save.txt").size(), 180u);
}

TEST_F(PlanFile, SaveThenLoadGivesThePlanBack) {
  game.shift_X = -17;
  game.shift_Y = 33;
  game.scale = 0.5 + 0.1 + 0.1 + 0.1;
  game.row_count = 3;
  game.row_offsets = {-300, 3000, 5};
  game.room_width = 30000;
  EXPECT_EQ(Caption(&CGame::SavePlan), "Сохранено");
  PlanValues expected = game.CurrentPlan();
  expected.scale = 0.8;

  CGame loaded;
  BoxAnswerer boxes;
  loaded.LoadPlan();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Загружено");
  EXPECT_EQ(loaded.CurrentPlan(), expected);
}

TEST_F(PlanFile, PlanOfMoreThanAThousandSlotsLoadsAndSavesBackTheSameBytes) {
  PlanValues plan = DefaultPlan();
  plan.row_count = 1001;
  plan.row_offsets.resize(1001);
  // Offsets before the near wall and past a plank length, each slot its own.
  for (int32_t i = 0; i < 1001; ++i) plan.row_offsets[i] = i * 37 % 2431 - 1215;
  const std::string text = FormatPlan(plan);
  WriteFile("save.txt", text);
  EXPECT_EQ(Caption(&CGame::LoadPlan), "Загружено");
  EXPECT_EQ(game.CurrentPlan(), plan);
  std::filesystem::remove("save.txt");
  EXPECT_EQ(Caption(&CGame::SavePlan), "Сохранено");
  EXPECT_EQ(ReadFile("save.txt"), text);
}

TEST_F(PlanFile, RefusedFilesChangeNothing) {
  const std::string good = FormatPlan({.shift_X = 5,
                                       .shift_Y = 6,
                                       .scale = 0.7,
                                       .room_width = 4000,
                                       .room_height = 3000,
                                       .plank_width = 200,
                                       .plank_height = 1000,
                                       .row_count = 3,
                                       .row_offsets = {1, 2, 3}});
  const std::string cases[] = {
      good.substr(0, good.size() - 8),          // too few offsets
      "[shift_X] 12abc\r\n" + good.substr(13),  // 12abc on line 1
      "[shift_X] 99999999999\r\n" + good.substr(13),
      std::string(1024, 'x') + " 1\r\n" + good.substr(13),
      "",
  };
  game.shift_X = 77;
  game.row_offsets = {4, 4};
  const PlanValues before = game.CurrentPlan();
  for (const std::string& content : cases) {
    WriteFile("save.txt", content);
    EXPECT_EQ(Caption(&CGame::LoadPlan), "НЕ Загружено") << content;
    EXPECT_EQ(game.CurrentPlan(), before) << content;
  }
}

TEST_F(PlanFile, MissingFileIsNotLoaded) {
  const PlanValues before = game.CurrentPlan();
  EXPECT_EQ(Caption(&CGame::LoadPlan), "НЕ Загружено");
  EXPECT_EQ(game.CurrentPlan(), before);
}

TEST_F(PlanFile, SaveCutShortKeepsTheOldFile) {
  const std::string old_content = "an earlier plan the user saved\r\n";
  WriteFile("save.txt", old_content);
  game.row_count = 1000;
  game.row_offsets.assign(1000, -123456);  // about 26 kB, far above the limit below
  // Writes past the limit fail with EFBIG instead of killing the process.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string caption = Caption(&CGame::SavePlan);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, previous_handler);

  EXPECT_EQ(caption, "НЕ Сохранено");
  EXPECT_EQ(ReadFile("save.txt"), old_content);
  for (const auto& entry : std::filesystem::directory_iterator("."))
    EXPECT_EQ(entry.path().filename(), "save.txt") << "no temporary file is left";
}

// Root may write anywhere, so when the tests run as root the write runs as an
// unprivileged user in a child process (no Qt there, so without the box).
TEST_F(PlanFile, SaveIntoReadOnlyDirectoryKeepsTheOldFile) {
  namespace fs = std::filesystem;
  const fs::path here = fs::current_path();
  const fs::path directory = here / "read-only";
  fs::create_directory(directory);
  WriteFile((directory / "save.txt").string(), "kept\r\n");
  // A writable file there would be written in place.
  fs::permissions(directory / "save.txt", fs::perms::owner_read);
  fs::permissions(directory,
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ASSERT_EQ(chdir(directory.c_str()), 0);
  if (geteuid() == 0) {
    fs::permissions(directory, fs::perms::others_exec, fs::perm_options::add);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
      if (std::ofstream("probe")) _exit(4);  // the directory must really refuse us
      _exit(WritePlanFile("save.txt", game.CurrentPlan()) ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  } else {
    EXPECT_EQ(Caption(&CGame::SavePlan), "НЕ Сохранено");
  }
  ASSERT_EQ(chdir(here.c_str()), 0);
  fs::permissions(directory, fs::perms::owner_all);
  EXPECT_EQ(ReadFile((directory / "save.txt").string()), "kept\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
}

}  // namespace
