// The row layout, checked call by call from the stand-in's drawing trace: where
// every joint falls, which number each plank gets, the first and last piece
// lengths and the offcut carried to the next row of the slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <string>

#include "core/int32_range.h"
#include "core/row_layout.h"
#include "plan/game.h"
#include "plan/screen_mapping.h"
#include "standin/testing.h"
#include "support/gdiplus_session.h"
#include "support/palette_colours.h"

using standin::testing::DrawCall;

namespace {

// Checks where rows, joints, numbers and labels are drawn, mostly from a trace of the drawing
// calls. The fixture draws at scale 1 with a fixed shift, and DecodeRows takes the shift off again
// and groups the calls into rows by their order and colour. The results are compared with worked
// figures and with LayOutRows, which computes the same layout without drawing. Later tests cover
// the mapping to the screen, the pixels of the default view and values outside a plan's limits.
constexpr int kShift = 100;  // keeps every label of the default plan inside the target

// The position is in model units with the shift removed. The defaulted comparison lets whole lists
// of labels be compared at once.
struct Label {
  int x, y, value;
  bool operator==(const Label&) const = default;
};

// One row as the trace shows it, in model units (scale 1, shift kShift).
struct Row {
  int right_edge = 0;
  // Labels expected once per row are still kept in lists, so that a missing or doubled one shows
  // up as a wrong count.
  std::vector<Label> slot_labels;
  std::vector<Label> top_labels;     // red vertical at the near wall
  std::vector<int> joints;           // red lines, the end line last
  std::vector<Label> plank_numbers;  // blue horizontal
  std::vector<Label> bottom_labels;  // red vertical at the far wall
};

// The traced text is UTF-16. Narrowing each unit is enough for digits and a sign, and stoi throws
// if the text does not begin with a number.
int Number(const DrawCall& call) {
  return std::stoi(std::string(call.text.begin(), call.text.end()));
}

// Depends on the order of drawing within a row: green edge first, near-wall label before the first
// joint, far-wall label after it. slot_label_y must differ from the height of every plank number,
// because height alone separates the two kinds of blue text.
std::vector<Row> DecodeRows(const std::vector<DrawCall>& calls, int slot_label_y, int plank_width) {
  std::vector<Row> rows;
  for (const DrawCall& call : calls) {
    // A green line opens a new row, and the calls that follow belong to it until the next green
    // line.
    if (call.kind == DrawCall::Kind::Line && call.color == kGreen) {
      EXPECT_EQ(call.x1, call.x2);
      rows.emplace_back().right_edge = call.x1 - kShift;
      continue;
    }
    // Records the failure and skips the call, since back() on an empty list is undefined.
    if (rows.empty()) {
      ADD_FAILURE() << "a row must begin with its green edge";
      continue;
    }
    Row& row = rows.back();
    if (call.kind == DrawCall::Kind::Line && call.color == kRed) {
      EXPECT_EQ(call.y1, call.y2);
      EXPECT_EQ(call.x2 - call.x1, plank_width) << "joints span the row";
      row.joints.push_back(call.y1 - kShift);
    } else if (call.kind == DrawCall::Kind::Text) {
      const Label label{static_cast<int>(call.x) - kShift, static_cast<int>(call.y) - kShift,
                        Number(call)};
      // Both piece lengths are red and vertical, so their place in the sequence tells them apart:
      // no joint yet means the near wall, at least one joint means the far wall.
      if (call.color == kRed && call.vertical) {
        (row.joints.empty() ? row.top_labels : row.bottom_labels).push_back(label);
      } else if (call.color == kBlue && !call.vertical) {
        (label.y == slot_label_y ? row.slot_labels : row.plank_numbers).push_back(label);
      } else {
        ADD_FAILURE() << "unexpected text colour or direction";
      }
    }
  }
  return rows;
}

class PlanLayout : public GdiplusSession {
 protected:
  void SetUp() override {
    // The base fixture is set up first, before the drawing target is chosen.
    GdiplusSession::SetUp();
    UseTarget(4000, 4000);
    game.scale = 1.0;
    game.shift_X = kShift;
    game.shift_Y = kShift;
  }

  std::vector<DrawCall> Trace(void (CGame::*draw)()) {
    standin::testing::BeginDrawTrace();
    (game.*draw)();
    return standin::testing::EndDrawTrace();
  }

  // At scale 1 the slot labels lie 20 above the near wall. The plank width is read at the time of
  // the call, so a test changes the game before it asks for rows.
  std::vector<Row> Rows() { return DecodeRows(Trace(&CGame::DrawRows), -20, game.plank_width); }

  CGame game;
};

// Seventeen rows of 194 already cover the width of 3250, but both slots of a pass are drawn. Row
// 17 therefore starts at 17 * 194 = 3298, beyond the right wall.
TEST_F(PlanLayout, DefaultPlanHasEighteenRowsInNinePasses) {
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 18u);
  // Top and bottom labels of the row pairs (0, 1), (2, 3), ... (16, 17).
  const int pairs[9][2] = {{0, 350},   {865, 700}, {515, 1050}, {165, 185}, {1030, 535},
                           {680, 885}, {330, 20},  {1195, 370}, {845, 720}};
  // Both slots have offset 0, so r / 2 picks the shared figures and r % 2 is the slot.
  for (int r = 0; r < 18; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const Row& row = rows[r];
    const int left = r * 194;
    EXPECT_EQ(row.right_edge, left + 194);
    EXPECT_EQ(row.slot_labels, (std::vector<Label>{{left, -20, r % 2}}));
    EXPECT_EQ(row.top_labels, (std::vector<Label>{{left, 0, pairs[r / 2][0]}}));
    EXPECT_EQ(row.bottom_labels, (std::vector<Label>{{left, 2780, pairs[r / 2][1]}}));
    ASSERT_FALSE(row.joints.empty());
    EXPECT_EQ(row.joints.front(), pairs[r / 2][0]) << "the first joint lies at the carried offcut";
    EXPECT_GE(row.joints.back(), 2780) << "the end line lies on or beyond the far wall";
    // The end line closes the last plank without starting another, so there is one line more than
    // there are numbers.
    ASSERT_EQ(row.plank_numbers.size() + 1, row.joints.size());
    for (size_t i = 0; i < row.plank_numbers.size(); ++i) {
      EXPECT_EQ(row.plank_numbers[i].x, left);
      // Half the plank is an integer division: 607 + 0 - 5 = 602 for the first plank.
      EXPECT_EQ(row.plank_numbers[i].y, 1215 / 2 + row.joints[i] - 5);
    }
  }
  // Each slot counts its own planks: 3 + 2 + 2 + 3 + 2 + 2 + 3 + 2 + 2 = 21 over nine passes, the
  // same for both slots.
  EXPECT_EQ(rows[16].plank_numbers.back().value, 21);
  EXPECT_EQ(rows[17].plank_numbers.back().value, 21);
}

TEST_F(PlanLayout, DefaultPlanRowsInDetail) {
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 18u);
  // Numbers run on from pass to pass. Row 0 uses planks 1 to 3, so row 2 of the same slot starts
  // with 4. Row 12 is the seventh row of slot 0, and the 14 planks before it make its first number
  // 15.
  const struct {
    int row;
    std::vector<int> joints;  // end line included
    std::vector<Label> numbers;
  } cases[] = {
      {0, {0, 1215, 2430, 3645}, {{0, 602, 1}, {0, 1817, 2}, {0, 3032, 3}}},
      {1, {0, 1215, 2430, 3645}, {{194, 602, 1}, {194, 1817, 2}, {194, 3032, 3}}},
      {2, {865, 2080, 3295}, {{388, 1467, 4}, {388, 2682, 5}}},
      {12, {330, 1545, 2760, 3975}, {{2328, 932, 15}, {2328, 2147, 16}, {2328, 3362, 17}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    EXPECT_EQ(rows[c.row].joints, c.joints);
    EXPECT_EQ(rows[c.row].plank_numbers, c.numbers);
  }
}

TEST_F(PlanLayout, SpecialLayouts) {
  struct Case {
    const char* name;
    int room_height;
    int offset;
    int row;  // the row of slot 0 checked
    std::vector<int> joints;
    // A first_number of 0 means that the row has no plank number at all.
    int top, bottom, first_number;
  };
  // An offset of 3000 lies past the wall at 2780, so no plank is laid and the only joint is the
  // end line. The last piece is 2780 - (3000 - 1215) = 995, and the 220 beyond the wall start the
  // slot's next row. With planks ending exactly at 2430 the offcut is 0, the last piece is a full
  // 1215 and the next row starts at 0.
  const Case cases[] = {
      {"plank ends at the far wall", 2430, 0, 0, {0, 1215, 2430}, 0, 1215, 1},
      {"next row after an exact end", 2430, 0, 2, {0, 1215, 2430}, 0, 1215, 3},
      {"offset above the near wall", 2780, -300, 0, {-300, 915, 2130, 3345}, -300, 650, 1},
      {"offset beyond the far wall", 2780, 3000, 0, {3000}, 3000, 995, 0},
      {"row after an offset beyond the wall", 2780, 3000, 2, {220, 1435, 2650, 3865}, 220, 130, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The game is shared by the cases, so both values are set again for each; slot 1 keeps its
    // offset.
    game.room_height = c.room_height;
    game.row_offsets[0] = c.offset;
    const std::vector<Row> rows = Rows();
    ASSERT_GT(rows.size(), static_cast<size_t>(c.row));
    const Row& row = rows[c.row];
    EXPECT_EQ(row.joints, c.joints);
    ASSERT_EQ(row.top_labels.size(), 1u);
    EXPECT_EQ(row.top_labels[0].value, c.top);
    ASSERT_EQ(row.bottom_labels.size(), 1u);
    EXPECT_EQ(row.bottom_labels[0].value, c.bottom);
    if (c.first_number == 0) {
      EXPECT_TRUE(row.plank_numbers.empty());
    } else {
      ASSERT_FALSE(row.plank_numbers.empty());
      EXPECT_EQ(row.plank_numbers[0].value, c.first_number);
    }
  }
}

// The layout the companion reports is the one drawn, label for label.
TEST_F(PlanLayout, LaidRowsAreTheDrawnRows) {
  const struct {
    const char* name;
    PlanValues plan;
  } cases[] = {
      {"default plan", game.CurrentPlan()},
      {"three slots, a narrow last row",
       {.shift_X = kShift,
        .shift_Y = kShift,
        .scale = 1.0,
        .room_width = 1000,
        .room_height = 2000,
        .plank_width = 150,
        .plank_height = 900,
        .row_count = 3,
        .row_offsets = {0, 300, 600}}},
      {"offsets above the near wall and beyond the far wall",
       {.shift_X = kShift,
        .shift_Y = kShift,
        .scale = 1.0,
        .room_width = 800,
        .room_height = 2780,
        .plank_width = 194,
        .plank_height = 1215,
        .row_count = 2,
        .row_offsets = {-300, 3000}}},
      {"planks ending at the far wall",
       {.shift_X = kShift,
        .shift_Y = kShift,
        .scale = 1.0,
        .room_width = 700,
        .room_height = 2430,
        .plank_width = 194,
        .plank_height = 1215,
        .row_count = 1,
        .row_offsets = {0}}},
      {"plank longer than the room",
       {.shift_X = kShift,
        .shift_Y = kShift,
        .scale = 1.0,
        .room_width = 600,
        .room_height = 500,
        .plank_width = 100,
        .plank_height = 1380,
        .row_count = 2,
        .row_offsets = {100, 1300}}},
      {"room narrower than one row",
       {.shift_X = kShift,
        .shift_Y = kShift,
        .scale = 1.0,
        .room_width = 50,
        .room_height = 1000,
        .plank_width = 193,
        .plank_height = 1380,
        .row_count = 2,
        .row_offsets = {0, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Applied before Rows, which reads the plank width from the game to check how far the joints
    // reach.
    game.ApplyPlan(c.plan);
    const std::vector<Row> drawn = Rows();
    const std::vector<LaidRow> laid = LayOutRows(c.plan);
    ASSERT_EQ(drawn.size(), laid.size());
    for (size_t r = 0; r < laid.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      // Laid values are 64-bit and are narrowed for the comparison; the plans here measure a few
      // thousand units, so nothing is lost.
      const LaidRow& row = laid[r];
      EXPECT_EQ(row.index, static_cast<int64_t>(r));
      EXPECT_EQ(drawn[r].right_edge, row.right);
      EXPECT_EQ(
          drawn[r].slot_labels,
          (std::vector<Label>{{static_cast<int>(row.left), -20, static_cast<int>(row.slot)}}));
      // The near-wall label shows the first piece at height 0, the far-wall label the last piece
      // at the room's height.
      EXPECT_EQ(drawn[r].top_labels, (std::vector<Label>{{static_cast<int>(row.left), 0,
                                                          static_cast<int>(row.FirstPiece())}}));
      EXPECT_EQ(drawn[r].bottom_labels,
                (std::vector<Label>{{static_cast<int>(row.left), c.plan.room_height,
                                     static_cast<int>(row.LastPiece())}}));
      std::vector<int> joints;
      std::vector<Label> numbers;
      // Joint(k) is the start of plank k, which carries number first_plank + k. The loop leaves
      // out the end line, which belongs to no plank and is added afterwards.
      for (int64_t k = 0; k < row.planks; ++k) {
        joints.push_back(static_cast<int>(row.Joint(k)));
        numbers.push_back({static_cast<int>(row.left),
                           static_cast<int>(c.plan.plank_height / 2 + row.Joint(k) - 5),
                           static_cast<int>(row.first_plank + k)});
      }
      joints.push_back(static_cast<int>(row.end));
      EXPECT_EQ(drawn[r].joints, joints);
      EXPECT_EQ(drawn[r].plank_numbers, numbers);
      // What sticks out past the far wall is the offcut, 0 when the last plank ends exactly there.
      EXPECT_EQ(row.offcut, row.end - c.plan.room_height);
    }
  }
}

// The first plank runs from -300 to 915. It still counts as plank 1, and its number lies at 607 -
// 300 - 5 = 302.
TEST_F(PlanLayout, OffsetAboveTheWallNumbersItsFirstPlankInside) {
  game.row_offsets[0] = -300;
  const Row row = Rows()[0];
  ASSERT_FALSE(row.plank_numbers.empty());
  EXPECT_EQ(row.plank_numbers[0], (Label{0, 302, 1}));
}

TEST_F(PlanLayout, JointsAndNumbersPastThe32BitRangeAreSkippedOneByOne) {
  // At this scale the first row's second joint still maps into 32 bits, but
  // its number, further down the plank, does not.
  game.scale = 1.5e6;
  const LaidRow row = LayOutRows(game.CurrentPlan())[0];
  const int64_t number_below = game.plank_height / 2 - 5;
  const auto map = [&](int64_t y) { return MapToScreen(y, game.scale, kShift); };
  // These assertions pin down the situation the test needs, so a change of the default plan cannot
  // make it pass without testing anything.
  ASSERT_GE(row.planks, 2);
  ASSERT_TRUE(map(row.Joint(1)));
  ASSERT_FALSE(map(row.Joint(1) + number_below));
  // The left edge singles out the first row: the next row starts 194 * 1.5e6 further right.
  const std::optional<int32_t> left = map(row.left);
  std::vector<int> joints;
  std::vector<float> numbers;  // a label's origin is a float
  for (const DrawCall& call : Trace(&CGame::DrawRows)) {
    if (call.kind == DrawCall::Kind::Line && call.color == kRed && call.x1 == left &&
        call.y1 == call.y2) {
      joints.push_back(call.y1);
    } else if (call.kind == DrawCall::Kind::Text && call.color == kBlue && call.x == *left &&
               Number(call) == row.first_plank + static_cast<int>(numbers.size())) {
      // Accepted only if it shows the next number due, starting at first_plank. That keeps out the
      // slot label, which is blue and at the same x but reads 0.
      numbers.push_back(call.y);
    }
  }
  // Joint 1 is kept although its number is dropped, and nothing from joint 2 on appears. An item
  // that cannot be placed must not take its neighbours with it.
  EXPECT_EQ(joints, (std::vector<int>{*map(row.Joint(0)), *map(row.Joint(1))}));
  // The expected height passes through float as the label's origin does, so both are rounded
  // alike.
  EXPECT_EQ(numbers, (std::vector<float>{static_cast<float>(*map(row.Joint(0) + number_below))}));
}

TEST_F(PlanLayout, NegativeRoomWidthDrawsOnlyTheOutline) {
  game.room_width = -10;
  // A negative width leaves no room for a row, yet the outline still consists of four lines.
  EXPECT_TRUE(Trace(&CGame::DrawRows).empty());
  const std::vector<DrawCall> room = Trace(&CGame::DrawRoom);
  ASSERT_EQ(room.size(), 4u);
  for (const DrawCall& call : room) EXPECT_EQ(call.color, kDarkGrey);
}

TEST_F(PlanLayout, RoomOutlineWallsInOrder) {
  const std::vector<DrawCall> room = Trace(&CGame::DrawRoom);
  ASSERT_EQ(room.size(), 4u);
  // Each wall is given as x1, y1, x2, y2, in the order left, near, far, right. The direction of
  // each line is checked as well.
  const int walls[4][4] = {
      {0, 0, 0, 2780}, {0, 0, 3250, 0}, {0, 2780, 3250, 2780}, {3250, 0, 3250, 2780}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(room[i].x1 - kShift, walls[i][0]);
    EXPECT_EQ(room[i].y1 - kShift, walls[i][1]);
    EXPECT_EQ(room[i].x2 - kShift, walls[i][2]);
    EXPECT_EQ(room[i].y2 - kShift, walls[i][3]);
  }
}

TEST_F(PlanLayout, SlotLabelHeightsFollowTheScale) {
  // Truncating twice moves the label. At scale 0.3, -20 / 0.3 becomes -66, and -66 * 0.3 = -19.8
  // becomes -19. At scale 25 the first step already gives 0, so the label lies at the near wall.
  const struct {
    double scale;
    int screen_y;  // shift + T(T(-20 / scale) * scale)
  } cases[] = {{0.5, -20}, {0.3, -19}, {3, -18}, {25, 0}, {2, -20}};
  for (const auto& c : cases) {
    game.scale = c.scale;
    const std::vector<DrawCall> calls = Trace(&CGame::DrawRows);
    ASSERT_FALSE(calls.empty());
    // The slot label is the first blue text of the first row.
    const auto label = std::find_if(calls.begin(), calls.end(), [](const DrawCall& call) {
      return call.kind == DrawCall::Kind::Text && call.color == kBlue;
    });
    ASSERT_NE(label, calls.end());
    EXPECT_EQ(label->y, kShift + c.screen_y) << "scale " << c.scale;
    EXPECT_EQ(label->text, u"0");
  }
}

TEST(ScreenMapping, TruncatesTheDoubleProductTowardZero) {
  CGame game;
  game.scale = 0.5 + 0.1;
  EXPECT_EQ(game.MapX(1215), 729) << "the product rounds to 729.0 before truncation";
  EXPECT_EQ(game.MapX(194), 116);
  game.scale = 0.5;
  // The product is truncated before the shift is added: 0.5 and -0.5 both become 0, so 1 and -1
  // land on -30. Truncating the sum would turn -29.5 into -29.
  game.shift_X = -30;
  EXPECT_EQ(game.MapX(1), -30);
  EXPECT_EQ(game.MapX(-1), -30);
  EXPECT_EQ(game.MapX(3250), 1595);
  game.scale = 0.3;
  game.shift_Y = 0;
  // -19.8 goes to -19, toward zero; rounding down would give -20.
  EXPECT_EQ(game.MapY(-66), -19);
  game.scale = -0.5;
  game.shift_X = 100;
  game.shift_Y = 100;
  // 194 * -0.5 = -97, which puts the point at 3, left of the shift.
  EXPECT_LT(*game.MapX(194), 100) << "a negative scale mirrors to the left";
  EXPECT_LT(*game.MapY(2780), 100) << "and above";
  game.scale = 1e300;
  EXPECT_FALSE(game.MapX(1).has_value()) << "a point beyond 32 bits cannot be placed";
  // NaN compares false with every bound, so a range check has to be written to turn it away too.
  game.scale = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(game.MapX(1).has_value());
  game.scale = 1.0;
  // The product is 1 and fits by itself; adding the largest shift is what leaves the range.
  game.shift_X = kInt32Max;
  EXPECT_FALSE(game.MapX(1).has_value()) << "the sum with the shift must fit too";
}

// The default plan with the given change.
template <typename Change>
PlanValues DefaultPlanWith(Change change) {
  // Works on a fresh copy that the callable changes in place, so each case states only its
  // deviation.
  PlanValues plan = DefaultPlan();
  change(plan);
  return plan;
}

// Adds nothing to the session: these tests create their own games and choose their own target
// sizes.
class PlanPixels : public GdiplusSession {};

TEST_F(PlanPixels, DefaultViewDrawsJointsEdgesOutlineAndLabels) {
  UseTarget(1700, 1500);
  CGame game;
  // Clearing comes first, because the pixel checked outside the room must be white.
  game.Clear();
  game.DrawRows();
  // Drawn after the rows, so the near wall covers the joint that row 0 has at the same height.
  game.DrawRoom();
  // Row 0 at scale 0.5: x 0..97, joints at y 0, 607, 1215; its edge at x 97.
  EXPECT_EQ(Pixel(50, 607), kRed);
  EXPECT_EQ(Pixel(50, 1215), kRed);
  EXPECT_EQ(Pixel(97, 300), kGreen);
  EXPECT_EQ(Pixel(194, 1000), kGreen);
  // The outline lies over the rows: left and near walls, far wall at 1390, right wall at 1625.
  EXPECT_EQ(Pixel(0, 300), kDarkGrey);
  EXPECT_EQ(Pixel(50, 0), kDarkGrey);
  EXPECT_EQ(Pixel(50, 1390), kDarkGrey);
  EXPECT_EQ(Pixel(1625, 700), kDarkGrey);
  EXPECT_EQ(Pixel(1690, 100), kWhite);
  // Anti-aliased glyph pixels are tinted, not always the pure brush colour.
  auto count = [this](int x0, int y0, int x1, int y1, int channel_shift) {
    int found = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const Gdiplus::ARGB pixel = Pixel(x, y);
        const int wanted = (pixel >> channel_shift) & 0xFF;
        // Subtracting the wanted channel from the sum of the three leaves the other two together.
        const int others = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) - wanted;
        // White has all channels at 255, so its others add up to 510 and the background is not
        // counted. A tinted pixel passes while its other two channels average less than 100.
        found += wanted > 150 && others < 2 * 100;
      }
    }
    return found;
  };
  // The shift that brings the channel to the lowest byte of an ARGB pixel.
  constexpr int kBlueChannel = 0, kRedChannel = 16;
  // Plank number 1 of row 0 at (0, 301); the last-piece length 350 at (0, 1390), vertical.
  EXPECT_GT(count(1, 302, 30, 318, kBlueChannel), 3);
  // The box starts one pixel inside the left and far walls, which keeps the grey outline out of
  // the count.
  EXPECT_GT(count(1, 1391, 16, 1420, kRedChannel), 3);
  // The swapped channels must give none, which proves the colour of each label and not merely that
  // something was drawn.
  EXPECT_EQ(count(1, 1391, 16, 1420, kBlueChannel), 0);
  EXPECT_EQ(count(1, 302, 30, 318, kRedChannel), 0);
}

// Values no plan should hold must still draw, or skip, in bounded time without
// undefined behaviour (the sanitizer build runs this too).
TEST_F(PlanPixels, OutOfRangeValuesNeverHangOrOverflow) {
  UseTarget(800, 600);
  const struct {
    const char* name;
    PlanValues plan;
  } cases[] = {
      {"plank width 0", DefaultPlanWith([](PlanValues& plan) { plan.plank_width = 0; })},
      {"plank length 0", DefaultPlanWith([](PlanValues& plan) { plan.plank_height = 0; })},
      {"negative plank length", DefaultPlanWith([](PlanValues& plan) { plan.plank_height = -5; })},
      {"row count 0", DefaultPlanWith([](PlanValues& plan) {
         plan.row_count = 0;
         plan.row_offsets = {};
       })},
      {"negative row count", DefaultPlanWith([](PlanValues& plan) {
         plan.row_count = -3;
         plan.row_offsets = {};
       })},
      {"offsets shorter than the row count", DefaultPlanWith([](PlanValues& plan) {
         // Leaves two of the three slots without an offset, so drawing cannot index the list by
         // slot number alone.
         plan.row_count = 3;
         plan.row_offsets = {0};
       })},
      {"scale 0", DefaultPlanWith([](PlanValues& plan) { plan.scale = 0.0; })},
      {"vanishing scale", DefaultPlanWith([](PlanValues& plan) { plan.scale = 2.8e-17; })},
      {"negative scale", DefaultPlanWith([](PlanValues& plan) { plan.scale = -0.5; })},
      {"huge scale", DefaultPlanWith([](PlanValues& plan) { plan.scale = 1e300; })},
      {"extreme dimensions",
       {.scale = 0.5,
        .room_width = kInt32Max,
        .room_height = kInt32Min,
        .plank_width = kInt32Max / 2,
        .plank_height = kInt32Max,
        .row_count = 2,
        .row_offsets = {kInt32Min, kInt32Max}}},
      {"extreme offsets", DefaultPlanWith([](PlanValues& plan) {
         plan.scale = 1.0;
         plan.row_offsets = {kInt32Min, kInt32Max};
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game per case, so that no value is left over from the previous one.
    CGame game;
    // The values go straight to the game, without the checks that ParsePlan makes on a file.
    game.ApplyPlan(c.plan);
    const auto start = std::chrono::steady_clock::now();
    game.Clear();
    game.DrawRows();
    game.DrawRoom();
    game.DrawInfo();
    // Measured on a clock that never goes back. It catches loops that run far too long; an endless
    // one would not get this far.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

}  // namespace
