#include "core/row_layout.h"

std::vector<LaidRow> LayOutRows(const PlanValues& plan) {
  const int64_t pw = plan.plank_width, ph = plan.plank_height, rw = plan.room_width,
                rh = plan.room_height, n = plan.row_count;
  std::vector<LaidRow> rows;
  // Without positive sizes and slots the passes and the planks would never end.
  if (pw <= 0 || ph <= 0 || n <= 0 || plan.row_offsets.size() != static_cast<size_t>(n))
    return rows;

  std::vector<int64_t> at(plan.row_offsets.begin(), plan.row_offsets.end());  // next joint per slot
  std::vector<int64_t> numbered(n, 0);  // last plank number per slot
  if (rw >= 0) rows.reserve(static_cast<size_t>(n * (rw / (n * pw) + 1)));
  for (int64_t pass_left = 0; pass_left <= rw; pass_left += n * pw) {
    for (int64_t s = 0; s < n; ++s) {
      LaidRow& row = rows.emplace_back();
      row.index = static_cast<int64_t>(rows.size()) - 1;
      row.slot = s;
      row.left = pass_left + s * pw;
      row.right = row.left + pw;
      row.start = at[s];
      row.step = ph;
      // Planks begin at start, start + ph, ... while they begin before the far wall.
      row.planks = row.start < rh ? (rh - row.start + ph - 1) / ph : 0;
      row.first_plank = numbered[s] + 1;
      numbered[s] += row.planks;
      row.end = row.Joint(row.planks);
      row.offcut = row.end - rh;
      at[s] = row.offcut;
    }
  }
  return rows;
}
