#include "core/row_layout.h"

#include <algorithm>
#include <optional>

#include "core/whole_division.h"

namespace {

bool Layable(const PlanValues& plan) {
  // Without positive sizes and slots the passes and the planks would never end.
  return plan.plank_width > 0 && plan.plank_height > 0 && plan.row_count > 0 &&
         plan.row_offsets.size() == static_cast<size_t>(plan.row_count);
}

// The first joint of a slot's row after `rows` rows from `offset`. A row that
// starts at or past the far wall has no plank and carries its start less the
// room's height; one that starts before it ends on the first plank end at or
// past the wall, which leaves the start less the room's height modulo the
// plank length. For a room of no or positive height the first kind comes
// first, and the sum offset - rows * room_height tells which kind the last row
// was; for a negative height every start stays past the wall once one is.
int64_t StartAfter(int64_t offset, int64_t rows, int64_t room_height, int64_t plank_length) {
  if (rows == 0) return offset;
  if (room_height < 0) {
    const int64_t past =
        offset >= room_height ? offset : FloorMod(offset - room_height, plank_length) + room_height;
    return past - rows * room_height;
  }
  const int64_t carried = offset - rows * room_height;
  return carried >= 0 ? carried : FloorMod(carried, plank_length);
}

struct SlotPlace {
  int64_t start = 0;     // the first joint of the slot's next row
  int64_t numbered = 0;  // planks numbered in its rows before it
};

// Where a slot's row after `rows` rows from `offset` starts when short
// offcuts are set aside: a set-aside offcut starts the next row at 0, and the
// rows from one such start to the next repeat, so the walk crosses that cycle
// at most twice.
SlotPlace PlaceAfterSettingAside(int64_t offset, int64_t rows, int64_t room_height,
                                 int64_t plank_length, int64_t shortest) {
  SlotPlace place{offset, 0};
  std::optional<SlotPlace> reset;  // the first start at 0 after a set-aside offcut
  int64_t reset_row = 0;
  for (int64_t row = 0; row < rows; ++row) {
    const LaidRow laid = RowStartingAt(place.start, room_height, plank_length);
    place.numbered += laid.planks;
    const bool aside = laid.offcut > 0 && laid.offcut < shortest;
    place.start = aside ? 0 : laid.offcut;
    if (!aside) continue;
    if (!reset) {
      reset = place;
      reset_row = row + 1;
      continue;
    }
    // From here on every cycle of row + 1 - reset_row rows repeats the last.
    const int64_t cycle = row + 1 - reset_row, cycles = (rows - row - 1) / cycle;
    place.numbered += cycles * (place.numbered - reset->numbered);
    row += cycles * cycle;
    reset.reset();
  }
  return place;
}

}  // namespace

LaidRow RowStartingAt(int64_t start, int64_t room_height, int64_t plank_length) {
  LaidRow row;
  row.start = start;
  row.step = plank_length;
  // Planks begin at start, start + step, ... while they begin before the far wall.
  row.planks = start < room_height ? (room_height - start + plank_length - 1) / plank_length : 0;
  row.end = row.Joint(row.planks);
  row.offcut = row.end - room_height;
  return row;
}

int64_t LaidRowCount(const PlanValues& plan) {
  if (!Layable(plan) || plan.room_width < 0) return 0;
  const int64_t n = plan.row_count;
  return n * (plan.room_width / (n * plan.plank_width) + 1);
}

std::vector<LaidRow> LayOutRows(const PlanValues& plan) {
  return LayOutRowRange(plan, 0, LaidRowCount(plan));
}

std::vector<LaidRow> LayOutRowRange(const PlanValues& plan, int64_t first, int64_t end) {
  const int64_t plank_width = plan.plank_width, plank_length = plan.plank_height,
                room_height = plan.room_height, n = plan.row_count;
  first = std::max<int64_t>(first, 0);
  end = std::min(end, LaidRowCount(plan));
  std::vector<LaidRow> rows;
  if (first >= end) return rows;

  // Each slot's next joint and last plank number before its first row in the
  // range: every row of a slot covers the planks from its start to its end,
  // which is the next row's start plus the room's height, so the planks before
  // add up.
  std::vector<int64_t> at(n), numbered(n);
  for (int64_t s = 0; s < n; ++s) {
    const int64_t offset = plan.row_offsets[s];
    const int64_t before = first / n + (s < first % n ? 1 : 0);
    if (plan.shortest_carried > 0) {
      const SlotPlace place =
          PlaceAfterSettingAside(offset, before, room_height, plank_length, plan.shortest_carried);
      at[s] = place.start;
      numbered[s] = place.numbered;
    } else {
      at[s] = StartAfter(offset, before, room_height, plank_length);
      numbered[s] = (at[s] - offset + before * room_height) / plank_length;
    }
  }
  rows.reserve(static_cast<size_t>(end - first));
  for (int64_t index = first; index < end; ++index) {
    LaidRow& row = rows.emplace_back();
    row.index = index;
    row.slot = index % n;
    row.left = index * plank_width;
    row.right = row.left + plank_width;
    const LaidRow laid = RowStartingAt(at[row.slot], room_height, plank_length);
    row.start = laid.start;
    row.step = laid.step;
    row.planks = laid.planks;
    row.end = laid.end;
    row.offcut = laid.offcut;
    row.first_plank = numbered[row.slot] + 1;
    numbered[row.slot] += row.planks;
    row.set_aside = row.offcut > 0 && row.offcut < plan.shortest_carried;
    at[row.slot] = row.set_aside ? 0 : row.offcut;
  }
  return rows;
}
