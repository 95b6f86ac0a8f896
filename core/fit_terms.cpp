#include "core/fit_terms.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

constexpr int32_t kNoStagger = std::numeric_limits<int32_t>::max();

}  // namespace

int64_t FloorRows(const PlanValues& plan) {
  return plan.room_width > 0 ? (int64_t{plan.room_width} + plan.plank_width - 1) / plan.plank_width
                             : 0;
}

std::vector<LaidRow> SlotRows(const Dimensions& sizes, int64_t offset, int64_t rows) {
  std::vector<LaidRow> laid;
  laid.reserve(static_cast<size_t>(rows));
  int64_t start = offset, numbered = 0;
  for (int64_t k = 0; k < rows; ++k) {
    LaidRow row = RowStartingAt(start, sizes.room_height, sizes.plank_length);
    row.index = k;
    row.first_plank = numbered + 1;
    numbered += row.planks;
    row.set_aside = row.offcut > 0 && row.offcut < sizes.shortest_carried;
    start = row.set_aside ? 0 : row.offcut;
    laid.push_back(row);
  }
  return laid;
}

SlotTerms TermsOfSlot(const Dimensions& sizes, int64_t slot, const LayingRules& rules) {
  const int64_t plank_length = sizes.plank_length, room_height = sizes.room_height;
  const int64_t rows =
      sizes.floor_rows > slot ? (sizes.floor_rows - 1 - slot) / sizes.slots + 1 : 0;
  SlotTerms terms{std::vector<int64_t>(plank_length, kUnbounded),
                  std::vector<int64_t>(plank_length, 0), 0};
  std::vector<int64_t> planks(plank_length, 0);
  for (int64_t o = 0; o < plank_length; ++o) {
    const std::vector<LaidRow> laid = SlotRows(sizes, o, rows);
    int64_t& margin = terms.piece_margin[o];
    for (const LaidRow& row : laid) {
      for (int64_t piece : {row.FirstPiece(), row.LastPiece()})
        if (IsCutPiece(piece, plank_length)) margin = std::min(margin, piece - rules.min_piece);
    }
    planks[o] = SharePlanks(laid, 1, room_height, plank_length, rules.kerf).planks_to_buy;
  }
  terms.fewest = *std::min_element(planks.begin(), planks.end());
  for (int64_t o = 0; o < plank_length; ++o) terms.excess[o] = planks[o] - terms.fewest;
  return terms;
}

std::vector<CircularBits> OffsetsByExcess(const SlotTerms& slot, int64_t margin, bool by_excess,
                                          const std::function<bool(int64_t)>& also_allowed) {
  const auto offsets = static_cast<int64_t>(slot.piece_margin.size());
  const int64_t most = by_excess ? *std::max_element(slot.excess.begin(), slot.excess.end()) : 0;
  std::vector<CircularBits> sets(most + 1, CircularBits(offsets));
  for (int64_t o = 0; o < offsets; ++o) {
    if (slot.piece_margin[o] >= margin && (!also_allowed || also_allowed(o)))
      sets[by_excess ? slot.excess[o] : 0].Set(o);
  }
  return sets;
}

Relation::Relation(const Dimensions& sizes, int64_t i, int64_t gap)
    : sizes_(sizes), i_(i), j_((i + gap) % sizes.slots), gap_(gap) {
  const int64_t plank_length = sizes.plank_length, room_height = sizes.room_height,
                lap = (i + gap) / sizes.slots;
  int64_t count = 0;
  while (count * sizes.slots + i + gap < sizes.floor_rows) ++count;
  any_rows_ = count > 0;
  shift_ = FloorMod(lap * room_height, plank_length);
  if (!any_rows_ || sizes.Circular()) return;
  staggers_.assign(plank_length * plank_length, kNoStagger);
  if (sizes.shortest_carried > 0) {
    // A set-aside offcut starts the next row afresh, so each offset's rows are
    // walked and every pair of rows that meet is compared.
    std::vector<std::vector<LaidRow>> walked(plank_length);
    for (int64_t x = 0; x < plank_length; ++x) walked[x] = SlotRows(sizes, x, count + lap);
    if (room_height >= 2 * plank_length) {
      // Rows with a joint in each plank length: their joints are as far apart
      // as their starts round the plank length.
      std::vector<std::vector<int32_t>> starts(count + lap, std::vector<int32_t>(plank_length));
      for (int64_t x = 0; x < plank_length; ++x) {
        for (int64_t k = 0; k < count + lap; ++k)
          starts[k][x] = static_cast<int32_t>(walked[x][k].start);
      }
      const auto length = static_cast<int32_t>(plank_length);
      for (int64_t k = 0; k < count; ++k) {
        const std::vector<int32_t>& seconds = starts[k + lap];
        for (int64_t a = 0; a < plank_length; ++a) {
          const int32_t first = starts[k][a];
          int32_t* kept = &staggers_[a * plank_length];
          for (int64_t b = 0; b < plank_length; ++b) {
            const int32_t apart = std::abs(first - seconds[b]);
            kept[b] = std::min(kept[b], std::min(apart, length - apart));
          }
        }
      }
      return;
    }
    for (int64_t a = 0; a < plank_length; ++a) {
      for (int64_t b = 0; b < plank_length; ++b) {
        int32_t& kept = staggers_[a * plank_length + b];
        for (int64_t k = 0; k < count; ++k) {
          const auto stagger = Stagger(walked[a][k], walked[b][k + lap]);
          if (stagger) kept = std::min<int32_t>(kept, static_cast<int32_t>(*stagger));
        }
      }
    }
    return;
  }
  // Rows k of the two slots start at their offsets less k (and k + lap) room
  // heights; k with the same remainder give the same two rows.
  std::set<int64_t> backs;
  for (int64_t k = 0; k < count; ++k) backs.insert(FloorMod(k * room_height, plank_length));
  std::vector<LaidRow> rows(plank_length);
  for (int64_t x = 0; x < plank_length; ++x) rows[x] = RowStartingAt(x, room_height, plank_length);
  for (int64_t back : backs) {
    for (int64_t a = 0; a < plank_length; ++a) {
      const LaidRow& first = rows[FloorMod(a - back, plank_length)];
      for (int64_t b = 0; b < plank_length; ++b) {
        const auto stagger =
            Stagger(first, rows[FloorMod(b - back - lap * room_height, plank_length)]);
        int32_t& kept = staggers_[a * plank_length + b];
        if (stagger) kept = std::min<int32_t>(kept, static_cast<int32_t>(*stagger));
      }
    }
  }
}

bool Relation::Allowed(int64_t threshold, int64_t a, int64_t b) const {
  if (!any_rows_ || threshold <= 0) return true;
  const int64_t plank_length = sizes_.plank_length;
  if (sizes_.Circular()) {
    const int64_t distance = FloorMod(b - a - shift_, plank_length);
    return distance >= threshold && distance <= plank_length - threshold;
  }
  return staggers_[a * plank_length + b] >= threshold;
}

void Relation::MakeTables(int64_t threshold, bool both_ways) {
  const int64_t plank_length = sizes_.plank_length;
  if (tables_threshold_ == threshold && (!both_ways || !backward_.empty())) return;
  tables_threshold_ = threshold;
  forward_.clear();
  backward_.clear();
  if (!any_rows_ || sizes_.Circular()) return;
  forward_.assign(plank_length, CircularBits(plank_length));
  if (both_ways) backward_.assign(plank_length, CircularBits(plank_length));
  // Below 1 every pair is allowed, those with no joints to compare too.
  const int32_t at_least =
      threshold <= 0 ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(threshold);
  for (int64_t a = 0; a < plank_length; ++a) {
    const int32_t* staggers = &staggers_[a * plank_length];
    forward_[a].SetWhereAtLeast(staggers, at_least);
    if (!both_ways) continue;
    for (int64_t b = 0; b < plank_length; ++b)
      if (staggers[b] >= at_least) backward_[b].Set(a);
  }
}

// The joints of two rows are as far apart as the distance of the second
// offset from the first, less the shift, round the plank length: a window of
// distances from threshold to the plank length less threshold, seen from
// either side, since the window is symmetric.
CircularBits Relation::Beside(int64_t threshold, int64_t v, bool forward) const {
  const int64_t plank_length = sizes_.plank_length;
  CircularBits at(plank_length);
  at.Set(v);
  if (!any_rows_ || threshold <= 0) return at.Widened(0, plank_length);
  if (sizes_.Circular()) {
    if (2 * threshold > plank_length) return CircularBits(plank_length);
    const int64_t first = forward ? shift_ + threshold : FloorMod(threshold - shift_, plank_length);
    return at.Widened(first, plank_length - 2 * threshold + 1);
  }
  return forward ? forward_[v] : backward_[v];
}

CircularBits Relation::AllowedBesideAny(int64_t threshold, const CircularBits& from) const {
  const int64_t plank_length = sizes_.plank_length;
  if (!any_rows_ || threshold <= 0) return from.Widened(0, plank_length);
  if (sizes_.Circular()) {
    if (2 * threshold > plank_length) return CircularBits(plank_length);
    return from.Widened(shift_ + threshold, plank_length - 2 * threshold + 1);
  }
  CircularBits out(plank_length);
  for (size_t a = from.Next(0); a < from.size(); a = from.Next(a + 1)) out |= forward_[a];
  return out;
}
