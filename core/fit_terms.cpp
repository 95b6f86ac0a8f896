#include "core/fit_terms.h"

#include <algorithm>
#include <set>

namespace {

constexpr int32_t kNoStagger = std::numeric_limits<int32_t>::max();

}  // namespace

int64_t FloorRows(const PlanValues& plan) {
  return plan.room_width > 0 ? (int64_t{plan.room_width} + plan.plank_width - 1) / plan.plank_width
                             : 0;
}

// Row k of a slot starts at its offset less k room heights, modulo the plank length.
SlotTerms TermsOfSlot(const Dimensions& d, int64_t slot, const LayingRules& rules) {
  const int64_t ph = d.plank_length, rh = d.room_height;
  const int64_t rows = d.floor_rows > slot ? (d.floor_rows - 1 - slot) / d.slots + 1 : 0;
  SlotTerms terms{std::vector<int64_t>(ph, kUnbounded), std::vector<int64_t>(ph, 0), 0};
  std::vector<int64_t> planks(ph, 0);
  for (int64_t o = 0; o < ph; ++o) {
    int64_t& margin = terms.piece_margin[o];
    for (int64_t k = 0; k < rows; ++k) {
      const int64_t start = FloorMod(o - k * rh, ph), next = FloorMod(o - (k + 1) * rh, ph);
      if (start > 0) margin = std::min(margin, start - rules.min_piece);
      if (next > 0) margin = std::min(margin, ph - next - rules.min_piece);
      planks[o] += RowStartingAt(start, rh, ph).planks;
    }
    if (rows > 0 && o > 0) ++planks[o];  // the plank the first piece is cut from
  }
  terms.fewest = *std::min_element(planks.begin(), planks.end());
  for (int64_t o = 0; o < ph; ++o) terms.excess[o] = planks[o] - terms.fewest;
  return terms;
}

Relation::Relation(const Dimensions& d, int64_t i, int64_t gap)
    : d_(d), i_(i), j_((i + gap) % d.slots), gap_(gap) {
  const int64_t ph = d.plank_length, rh = d.room_height, lap = (i + gap) / d.slots;
  int64_t count = 0;
  while (count * d.slots + i + gap < d.floor_rows) ++count;
  any_rows_ = count > 0;
  shift_ = FloorMod(lap * rh, ph);
  if (!any_rows_ || d.Circular()) return;
  // Rows k of the two slots start at their offsets less k (and k + lap) room
  // heights; k with the same remainder give the same two rows.
  std::set<int64_t> backs;
  for (int64_t k = 0; k < count; ++k) backs.insert(FloorMod(k * rh, ph));
  std::vector<LaidRow> rows(ph);
  for (int64_t x = 0; x < ph; ++x) rows[x] = RowStartingAt(x, rh, ph);
  staggers_.assign(ph * ph, kNoStagger);
  for (int64_t back : backs) {
    for (int64_t a = 0; a < ph; ++a) {
      const LaidRow& first = rows[FloorMod(a - back, ph)];
      for (int64_t b = 0; b < ph; ++b) {
        const auto stagger = Stagger(first, rows[FloorMod(b - back - lap * rh, ph)]);
        int32_t& kept = staggers_[a * ph + b];
        if (stagger) kept = std::min<int32_t>(kept, static_cast<int32_t>(*stagger));
      }
    }
  }
}

bool Relation::Allowed(int64_t threshold, int64_t a, int64_t b) const {
  if (!any_rows_ || threshold <= 0) return true;
  const int64_t ph = d_.plank_length;
  if (d_.Circular()) {
    const int64_t distance = FloorMod(b - a - shift_, ph);
    return distance >= threshold && distance <= ph - threshold;
  }
  return staggers_[a * ph + b] >= threshold;
}

void Relation::MakeTables(int64_t threshold) {
  const int64_t ph = d_.plank_length;
  forward_.clear();
  backward_.clear();
  if (!any_rows_ || d_.Circular()) return;
  forward_.assign(ph, CircularBits(ph));
  backward_.assign(ph, CircularBits(ph));
  for (int64_t a = 0; a < ph; ++a) {
    for (int64_t b = 0; b < ph; ++b) {
      if (Allowed(threshold, a, b)) {
        forward_[a].Set(b);
        backward_[b].Set(a);
      }
    }
  }
}

// The joints of two rows are as far apart as the distance of the second
// offset from the first, less the shift, round the plank length: a window of
// distances from threshold to the plank length less threshold, seen from
// either side, since the window is symmetric.
CircularBits Relation::Beside(int64_t threshold, int64_t v, bool forward) const {
  const int64_t ph = d_.plank_length;
  CircularBits at(ph);
  at.Set(v);
  if (!any_rows_ || threshold <= 0) return at.Spread(0, ph);
  if (d_.Circular()) {
    if (2 * threshold > ph) return CircularBits(ph);
    const int64_t first = forward ? shift_ + threshold : FloorMod(threshold - shift_, ph);
    return at.Spread(first, ph - 2 * threshold + 1);
  }
  return forward ? forward_[v] : backward_[v];
}

CircularBits Relation::Spread(int64_t threshold, const CircularBits& from) const {
  const int64_t ph = d_.plank_length;
  if (!any_rows_ || threshold <= 0) return from.Spread(0, ph);
  if (d_.Circular()) {
    if (2 * threshold > ph) return CircularBits(ph);
    return from.Spread(shift_ + threshold, ph - 2 * threshold + 1);
  }
  CircularBits out(ph);
  for (size_t a = from.Next(0); a < from.size(); a = from.Next(a + 1)) out |= forward_[a];
  return out;
}
