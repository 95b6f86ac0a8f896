#include "core/plan_view.h"

#include <algorithm>
#include <cmath>

namespace {

// The panel in the top-left corner (six lines and one per slot, about 190
// pixels wide), the slot numbers 20 pixels above the near wall and the
// last-piece labels below the far wall.
constexpr int32_t kPanelWidth = 200, kAboveRoom = 30, kBelowRoom = 45, kRightMargin = 20;

// The largest scale with three significant digits that is at most the given
// one, so that the plan file holds it exactly as written.
double TidyScale(double scale) {
  const double unit = std::pow(10.0, std::floor(std::log10(scale)) - 2);
  return std::floor(scale / unit) * unit;
}

}  // namespace

PlanValues WithRoomInView(PlanValues plan, ClientSize client) {
  const double across = (client.width - kPanelWidth - kRightMargin) / plan.room_width;
  const double along = (client.height - kAboveRoom - kBelowRoom) / plan.room_height;
  // A window too small for the panel still gets a positive scale.
  const double fitting = std::min(across, along);
  plan.scale = TidyScale(fitting > 0 ? fitting : 1.0 / std::max(plan.room_width, plan.room_height));
  plan.shift_X = kPanelWidth;
  plan.shift_Y = kAboveRoom;
  return plan;
}

bool RoomLiesInView(const PlanValues& plan, ClientSize client) {
  const double left = plan.shift_X, top = plan.shift_Y;
  const double right = left + plan.room_width * plan.scale;
  const double bottom = top + plan.room_height * plan.scale;
  return std::min(left, right) >= 0 && std::max(left, right) <= client.width &&
         std::min(top, bottom) >= 0 && std::max(top, bottom) <= client.height;
}
