// The information panel: its lines, their values and their place.
#include <gtest/gtest.h>

#include "core/int32_range.h"
#include "plan/game.h"
#include "standin/testing.h"
#include "support/gdiplus_session.h"
#include "support/palette_colours.h"

using standin::testing::DrawCall;

namespace {

// One line of the panel as drawn: its height on the target and its text. The tests compare whole
// lists of these, so order counts too.
struct PanelLine {
  float y;
  std::u16string text;
  bool operator==(const PanelLine&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PanelLine& line) {
  return out << line.y << ": " << std::string(line.text.begin(), line.text.end());
}

class InfoPanel : public GdiplusSession {
 protected:
  // The base set-up has to come first, as UseTarget relies on the session it prepares.
  void SetUp() override {
    GdiplusSession::SetUp();
    UseTarget(400, 300);
  }

  // Draws the panel under a trace and returns its lines in drawing order. What is common to each
  // line (text only, left edge, black, horizontal, drawn without error) is checked here, so the
  // tests compare just heights and texts.
  std::vector<PanelLine> Panel() {
    standin::testing::BeginDrawTrace();
    game.DrawInfo();
    std::vector<PanelLine> lines;
    for (const DrawCall& call : standin::testing::EndDrawTrace()) {
      EXPECT_EQ(call.kind, DrawCall::Kind::Text);
      EXPECT_EQ(call.x, 0.0f);
      EXPECT_EQ(call.color, kBlack) << "panel text is black";
      EXPECT_FALSE(call.vertical);
      EXPECT_EQ(call.status, Gdiplus::Ok);
      lines.push_back({call.y, call.text});
    }
    return lines;
  }

  CGame game;
};

TEST_F(InfoPanel, DefaultPlan) {
  const std::vector<PanelLine> expected = {
      {0, u"Площадь комнаты = 9035000 кв.ед"},
      {12, u"кол-во ламината = 39 чт"},
      {24, u"ширина комнаты = 3250"},
      {36, u"высота комнаты = 2780"},
      {48, u"ширина ламината = 194"},
      {60, u"высота ламината = 1215"},
      {72, u"Смещение 0 ряда = 0"},
      {84, u"Смещение 1 ряда = 0"},
  };
  EXPECT_EQ(Panel(), expected);
}

// The estimate is room area / plank area + 1, truncated toward zero. For the default plan that is
// 9035000 / 235710 = 38.33, plus 1, giving 39.
TEST_F(InfoPanel, PlankEstimate) {
  const struct {
    int32_t room_width, room_height, plank_width, plank_height;
    const char16_t* line;
  } cases[] = {
      {100, 100, 10, 100, u"кол-во ламината = 11 чт"},    // an exact multiple still gets one more
      {-320, 100, 100, 100, u"кол-во ламината = -2 чт"},  // -3.2 + 1 truncated toward zero
      {-50, 100, 100, 100, u"кол-во ламината = 0 чт"},    // -0.5 + 1
      {3250, 2780, 194, 1215, u"кол-во ламината = 39 чт"},
      {100000000, 10000000, 1, 1, u"кол-во ламината = 1000000000000001 чт"},
  };
  for (const auto& c : cases) {
    game.room_width = c.room_width;
    game.room_height = c.room_height;
    game.plank_width = c.plank_width;
    game.plank_height = c.plank_height;
    const std::vector<PanelLine> lines = Panel();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, c.line);
  }
}

TEST_F(InfoPanel, AreaBeyond32BitsShowsItsTrueValue) {
  game.room_width = kInt32Max;
  game.room_height = kInt32Min;
  // (2^31 - 1) * -2^31 = -(2^62 - 2^31), which fits in 64 bits; a 32-bit product would have
  // wrapped.
  EXPECT_EQ(Panel()[0].text, u"Площадь комнаты = -4611686016279904256 кв.ед");
}

TEST_F(InfoPanel, OffsetLinesFollowTheRowCount) {
  // The row count and the offsets are changed together, as a plan has one offset per row.
  game.row_count = 3;
  game.row_offsets = {-300, 0, 1215};
  const std::vector<PanelLine> lines = Panel();
  // Six fixed lines and one per row. Lines are 12 apart, so row i stands at 72 + 12 * i, which
  // puts row 2 at 96.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[6], (PanelLine{72, u"Смещение 0 ряда = -300"}));
  EXPECT_EQ(lines[8], (PanelLine{96, u"Смещение 2 ряда = 1215"}));

  game.row_count = 0;
  game.row_offsets.clear();
  // Without rows only the fixed lines remain.
  EXPECT_EQ(Panel().size(), 6u);
}

TEST_F(InfoPanel, StaysInTheCornerWhateverTheView) {
  // The panel before the view changes is the reference, so this test holds whatever the lines say.
  const std::vector<PanelLine> before = Panel();
  game.shift_X = 250;
  game.shift_Y = -75;
  game.scale = 3.7;
  EXPECT_EQ(Panel(), before);
}

}  // namespace
