// The view that shows a whole room: the scale and shift that place it right of
// the information panel in a client area of a given size. A new plan and a
// plan whose room no longer fits its window are both shown this way.
#pragma once

#include "core/plan_values.h"

struct ClientSize {
  double width = 0;
  double height = 0;
};

// The window's usual client area, for a plan made outside it.
inline constexpr ClientSize kUsualClientSize{1200, 700};

// The plan with a view that shows its whole room; its room sizes must be at least 1.
PlanValues WithRoomInView(PlanValues plan, ClientSize client);
// Whether the room's outline lies wholly inside the client area.
bool RoomLiesInView(const PlanValues& plan, ClientSize client);
