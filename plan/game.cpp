#include "plan/game.h"

#include <cmath>

CGame::CGame()
    : text_buffer{},
      dragging_room(false),
      dragging_row(false),
      cursor{0, 0},
      last_cursor{0, 0},
      shift_X(0),
      shift_Y(0),
      drag_row(0),
      room_height(2780),
      room_width(3250),
      plank_height(1215),
      plank_width(194),
      row_offsets(2, 0),
      row_count(2),
      scale(0.5) {}

PlanValues CGame::CurrentPlan() const {
  return {shift_X,     shift_Y,      scale,     room_width, room_height,
          plank_width, plank_height, row_count, row_offsets};
}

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
}
