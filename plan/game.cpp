/*
 * Carries the plan between the object's fields and a PlanValues, the form in which it is checked
 * and laid out.
 */
#include "plan/game.h"

#include <cmath>

CGame::CGame()
    : text_buffer{},
      dragging_room(false),
      dragging_row(false),
      cursor{0, 0},
      last_cursor{0, 0},
      drag_row(0) {
  // The shifts, scale, dimensions and row count hold no value until this call.
  ApplyPlan(DefaultPlan());
}

// The offsets are copied, so later drags leave the result unchanged.
PlanValues CGame::CurrentPlan() const {
  return {.shift_X = shift_X,
          .shift_Y = shift_Y,
          .scale = scale,
          .room_width = room_width,
          .room_height = room_height,
          .plank_width = plank_width,
          .plank_height = plank_height,
          .row_count = row_count,
          .row_offsets = row_offsets,
          .shortest_carried = shortest_carried};
}

// Neither checks nor draws. row_count must match the number of offsets, because a drag indexes
// them modulo row_count.
void CGame::ApplyPlan(PlanValues plan) {
  shift_X = plan.shift_X;
  shift_Y = plan.shift_Y;
  scale = plan.scale;
  room_width = plan.room_width;
  room_height = plan.room_height;
  plank_width = plan.plank_width;
  plank_height = plan.plank_height;
  row_count = plan.row_count;
  row_offsets = std::move(plan.row_offsets);
  shortest_carried = plan.shortest_carried;
}
