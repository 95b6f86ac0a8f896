/*
 * Turns the texts of the size and offset options into numbers, and those into a plan that keeps
 * the program's limits. ParseSize and ParseList only read text; NewPlan takes the gap off the
 * room, settles the number of slots, adds the view and checks the limits last. Whatever is refused
 * ends in a CommandError, so a caller that gets a plan can write it as it is.
 */
#include "companion/new_plan.h"

#include <charconv>

#include "companion/plan_io.h"
#include "core/plan_limits.h"
#include "core/plan_view.h"
#include "core/user_text.h"

namespace {

constexpr int32_t kDefaultSlots = 2;

// The whole text has to be the number: "365mm" stops at the m and fails, as do a space, a plus
// sign, 0 and a number too large for 32 bits.
bool ParseWhole(std::string_view text, int32_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

Size ParseSize(const std::string& option, const std::string& text) {
  const size_t x = text.find_first_of("xX");
  Size size;
  // Splits at the first x only, so "4200x36x5" fails on its second part, "36x5".
  if (x == std::string::npos || !ParseWhole(std::string_view(text).substr(0, x), size.width) ||
      !ParseWhole(std::string_view(text).substr(x + 1), size.height))
    throw CommandError(
        Say("{}: expected WIDTHxHEIGHT in whole millimetres, found '{}'", option, Shown(text)));
  return size;
}

std::vector<int32_t> ParseList(const std::string& option, const std::string& text) {
  if (text.empty())
    throw CommandError(
        Say("{}: the list is empty; give whole numbers separated by commas", option));
  std::vector<int32_t> values;
  // The bound includes the text's size so that a trailing comma counts: "0,460," comes round with
  // start at 6, the size, and finds an empty item. "0,460" moves start from 0 to 2 to 6, past its
  // size of 5, and ends with two values.
  for (size_t start = 0; start <= text.size();) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = std::string_view(text).substr(start, comma - start);
    if (item.empty()) {
      throw CommandError(Say("{}: an empty item in '{}'; give whole numbers separated by commas",
                             option, Shown(text)));
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (error != std::errc() || end != item.data() + item.size()) {
      throw CommandError(
          Say("{}: expected whole numbers separated by commas, found '{}'", option, Shown(item)));
    }
    values.push_back(value);
    start = comma + 1;
  }
  return values;
}

PlanValues NewPlan(const NewPlanRequest& request) {
  if (request.gap < 0) throw CommandError(Say("--gap: the gap cannot be negative"));
  PlanValues plan;
  // In 64 bits, as twice a large gap would overflow 32. A room of 4200 with a gap of 10 leaves
  // 4180.
  const int64_t room_width = int64_t{request.room.width} - 2 * int64_t{request.gap};
  const int64_t room_height = int64_t{request.room.height} - 2 * int64_t{request.gap};
  if (room_width < 1 || room_height < 1)
    throw CommandError(Say("--gap: a gap of {} at every wall leaves no floor", request.gap));
  plan.room_width = static_cast<int32_t>(room_width);
  plan.room_height = static_cast<int32_t>(room_height);
  plan.plank_width = request.plank.width;
  plan.plank_height = request.plank.height;

  // A count given wins, then the number of offsets, then the default. Four offsets alone make four
  // slots; three slots with two offsets are refused below.
  const int32_t slots = request.slots > 0          ? request.slots
                        : !request.offsets.empty() ? static_cast<int32_t>(request.offsets.size())
                                                   : kDefaultSlots;
  if (!request.offsets.empty() && request.offsets.size() != static_cast<size_t>(slots))
    throw CommandError(Say("--offsets: {} offsets for {} slots", request.offsets.size(), slots));
  // Checked before the offsets are filled in, so a huge count does not allocate a huge vector.
  if (slots > kMaxRowCount)
    throw CommandError(Say("--slots: {} is more than {}", slots, kMaxRowCount));
  plan.row_count = slots;
  plan.row_offsets = request.offsets.empty() ? std::vector<int32_t>(slots, 0) : request.offsets;

  // The view is set before the limits are checked, so the check sees the plan as it will be
  // written.
  plan = WithRoomInView(std::move(plan), kUsualClientSize);
  if (const auto breach = FindLimitBreach(plan))
    throw CommandError(Say("no plan of these sizes: {}", breach->reason));
  return plan;
}

std::string NewPlanSummary(const std::string& file, const NewPlanRequest& request,
                           const PlanValues& plan) {
  const std::string name = file == "-" ? Say("standard output") : Shown(file);
  if (request.gap == 0) {
    return SayPlural("wrote {}: room {} x {}, planks {} x {}, {} slot",
                     "wrote {}: room {} x {}, planks {} x {}, {} slots", plan.row_count, name,
                     plan.room_width, plan.room_height, plan.plank_width, plan.plank_height,
                     plan.row_count);
  }
  return SayPlural("wrote {}: room {} x {} after a {} mm gap, planks {} x {}, {} slot",
                   "wrote {}: room {} x {} after a {} mm gap, planks {} x {}, {} slots",
                   plan.row_count, name, plan.room_width, plan.room_height, request.gap,
                   plan.plank_width, plan.plank_height, plan.row_count);
}
