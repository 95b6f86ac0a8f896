#include "core/offset_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "core/circular_bits.h"

namespace {

constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max() / 4;
constexpr int32_t kNoStagger = std::numeric_limits<int32_t>::max();
// Word operations a search may take: some tens of seconds on this kind of machine.
constexpr double kMaxWork = 3e10;
constexpr double kMaxTableBytes = 1 << 30;

int64_t Mod(int64_t a, int64_t m) {
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// The number of rows on the floor: those whose left edge lies inside the room.
int64_t FloorRows(const PlanValues& plan) {
  return plan.room_width > 0 ? (int64_t{plan.room_width} + plan.plank_width - 1) / plan.plank_width
                             : 0;
}

// The rows of a pair: slot s's k-th row beside the next slot's k-th row, or,
// for the last slot, the first slot's row k + 1.
int64_t PairRows(int64_t floor_rows, int64_t slots, int64_t s) {
  int64_t count = 0;
  while (count * slots + s + 1 < floor_rows) ++count;
  return count;
}

struct Dimensions {
  int64_t room_height, plank_length, slots, floor_rows;
  // With rooms of two planks or more every row has a joint in each plank
  // length of the room, and the stagger of two rows is the distance of their
  // starts round the plank length.
  bool Circular() const { return room_height >= 2 * plank_length; }
};

struct SlotTerms {
  std::vector<int64_t> piece_margin;  // per offset: its smallest cut piece less the minimum
  std::vector<int64_t> excess;        // per offset: planks beyond the slot's fewest
  int64_t fewest = 0;
};

LaidRow RowFrom(int64_t start, int64_t room_height, int64_t plank_length) {
  LaidRow row;
  row.start = start;
  row.step = plank_length;
  row.planks = start < room_height ? (room_height - start + plank_length - 1) / plank_length : 0;
  row.end = row.Joint(row.planks);
  row.offcut = row.end - room_height;
  return row;
}

SlotTerms TermsOfSlot(const Dimensions& d, int64_t slot, const LayingRules& rules) {
  const int64_t ph = d.plank_length, rh = d.room_height;
  const int64_t rows = d.floor_rows > slot ? (d.floor_rows - 1 - slot) / d.slots + 1 : 0;
  SlotTerms terms{std::vector<int64_t>(ph, kUnbounded), std::vector<int64_t>(ph, 0), 0};
  std::vector<int64_t> planks(ph, 0);
  for (int64_t o = 0; o < ph; ++o) {
    for (int64_t k = 0; k < rows; ++k) {
      const int64_t start = Mod(o - k * rh, ph), next = Mod(o - (k + 1) * rh, ph);
      if (start > 0)
        terms.piece_margin[o] = std::min(terms.piece_margin[o], start - rules.min_piece);
      if (next > 0)
        terms.piece_margin[o] = std::min(terms.piece_margin[o], ph - next - rules.min_piece);
      planks[o] += RowFrom(start, rh, ph).planks;
    }
    if (rows > 0 && o > 0) ++planks[o];  // the plank the first piece is cut from
  }
  terms.fewest = *std::min_element(planks.begin(), planks.end());
  for (int64_t o = 0; o < ph; ++o) terms.excess[o] = planks[o] - terms.fewest;
  return terms;
}

// What one pair of neighbouring slots allows: for circular rooms a window of
// distances between the two offsets, otherwise a table of every pair's stagger.
struct PairTerms {
  bool any_rows = false;
  int64_t shift = 0;              // circular: the next offset's distance that staggers by 0
  std::vector<int32_t> staggers;  // otherwise: per this offset * plank length + next offset
};

PairTerms TermsOfPair(const Dimensions& d, int64_t s) {
  const int64_t ph = d.plank_length, rh = d.room_height;
  const bool wraps = s == d.slots - 1;
  const int64_t count = PairRows(d.floor_rows, d.slots, s);
  PairTerms pair;
  pair.any_rows = count > 0;
  if (!pair.any_rows) return pair;
  pair.shift = wraps ? Mod(rh, ph) : 0;
  if (d.Circular()) return pair;
  // Rows k of the pair start at both offsets less k (and k + 1) room heights;
  // k with the same remainder give the same pair of rows.
  std::set<int64_t> backs;
  for (int64_t k = 0; k < count; ++k) backs.insert(Mod(k * rh, ph));
  std::vector<LaidRow> rows(ph);
  for (int64_t x = 0; x < ph; ++x) rows[x] = RowFrom(x, rh, ph);
  pair.staggers.assign(ph * ph, kNoStagger);
  const int64_t extra_back = wraps ? rh : 0;
  for (int64_t back : backs) {
    for (int64_t a = 0; a < ph; ++a) {
      const LaidRow& first = rows[Mod(a - back, ph)];
      for (int64_t b = 0; b < ph; ++b) {
        const auto stagger = Stagger(first, rows[Mod(b - back - extra_back, ph)]);
        int32_t& kept = pair.staggers[a * ph + b];
        if (stagger) kept = std::min<int32_t>(kept, static_cast<int32_t>(*stagger));
      }
    }
  }
  return pair;
}

class OffsetSearch {
 public:
  OffsetSearch(const PlanValues& plan, int32_t slots, const LayingRules& rules,
               const std::function<void(double)>& progress)
      : d_{plan.room_height, plan.plank_height, slots, FloorRows(plan)},
        rules_(rules),
        progress_(progress) {
    for (int64_t s = 0; s < slots; ++s) {
      slots_.push_back(TermsOfSlot(d_, s, rules));
      pairs_.push_back(TermsOfPair(d_, s));
    }
  }

  int64_t Fewest() const {
    int64_t total = 0;
    for (const SlotTerms& slot : slots_) total += slot.fewest;
    return total;
  }

  // Offsets whose margin is at least the given one, the fewest extra planks
  // among them when asked; nothing when there are none.
  std::optional<std::vector<int32_t>> Solve(int64_t margin, bool fewest_planks, int64_t& excess,
                                            double done, double share) {
    const int64_t ph = d_.plank_length, n = d_.slots;
    threshold_ = rules_.min_stagger + margin;
    std::vector<std::vector<CircularBits>> masks(n);  // per slot and excess: the offsets allowed
    int64_t layers = 1;
    for (int64_t s = 0; s < n; ++s) {
      const SlotTerms& slot = slots_[s];
      const int64_t most =
          fewest_planks ? *std::max_element(slot.excess.begin(), slot.excess.end()) : 0;
      layers += most;
      masks[s].assign(most + 1, CircularBits(ph));
      for (int64_t o = 0; o < ph; ++o) {
        if (slot.piece_margin[o] >= margin) masks[s][fewest_planks ? slot.excess[o] : 0].Set(o);
      }
    }
    BuildAllowedRows();

    std::optional<std::vector<int32_t>> best;
    excess = kUnbounded;
    std::vector<std::vector<CircularBits>> reach(
        n, std::vector<CircularBits>(layers, CircularBits(ph)));
    for (int64_t first = 0; first < ph; ++first) {
      if (progress_ && first % 64 == 0) progress_(done + share * first / ph);
      const int64_t first_excess = fewest_planks ? slots_[0].excess[first] : 0;
      if (!masks[0][first_excess].Test(first) || first_excess >= excess) continue;
      for (auto& layer : reach) std::fill(layer.begin(), layer.end(), CircularBits(ph));
      reach[0][first_excess].Set(first);
      bool alive = true;
      for (int64_t s = 1; s < n && alive; ++s) {
        alive = false;
        for (int64_t c = 0; c < layers; ++c) {
          if (!reach[s - 1][c].Any()) continue;
          const CircularBits next = Spread(s - 1, reach[s - 1][c]);
          for (size_t e = 0; e < masks[s].size() && c + static_cast<int64_t>(e) < layers; ++e) {
            CircularBits kept = next;
            kept &= masks[s][e];
            if (kept.Any()) {
              reach[s][c + e] |= kept;
              alive = true;
            }
          }
        }
      }
      if (!alive) continue;
      for (int64_t c = 0; c < std::min(layers, excess); ++c) {
        if (reach[n - 1][c].Any() && Spread(n - 1, reach[n - 1][c]).Test(first)) {
          excess = c;
          best = Reconstruct(first, c, reach, fewest_planks);
          break;
        }
      }
      if (best && (!fewest_planks || excess == 0)) break;
    }
    return best;
  }

 private:
  bool Allowed(int64_t s, int64_t a, int64_t b) const {
    const PairTerms& pair = pairs_[s];
    if (!pair.any_rows || threshold_ <= 0) return true;
    const int64_t ph = d_.plank_length;
    if (d_.Circular()) {
      const int64_t distance = Mod(b - a - pair.shift, ph);
      return distance >= threshold_ && distance <= ph - threshold_;
    }
    return pair.staggers[a * ph + b] >= threshold_;
  }

  void BuildAllowedRows() {
    const int64_t ph = d_.plank_length;
    allowed_rows_.assign(d_.slots, {});
    if (d_.Circular()) return;
    for (int64_t s = 0; s < d_.slots; ++s) {
      if (!pairs_[s].any_rows) continue;
      allowed_rows_[s].assign(ph, CircularBits(ph));
      for (int64_t a = 0; a < ph; ++a) {
        for (int64_t b = 0; b < ph; ++b) {
          if (Allowed(s, a, b)) allowed_rows_[s][a].Set(b);
        }
      }
    }
  }

  // The offsets the next slot may take beside any of these of slot s.
  CircularBits Spread(int64_t s, const CircularBits& from) const {
    const int64_t ph = d_.plank_length;
    const PairTerms& pair = pairs_[s];
    if (!pair.any_rows || threshold_ <= 0) return from.Spread(0, ph);
    if (d_.Circular()) {
      if (2 * threshold_ > ph) return CircularBits(ph);
      return from.Spread(pair.shift + threshold_, ph - 2 * threshold_ + 1);
    }
    CircularBits out(ph);
    for (size_t a = from.Next(0); a < from.size(); a = from.Next(a + 1)) out |= allowed_rows_[s][a];
    return out;
  }

  std::vector<int32_t> Reconstruct(int64_t first, int64_t excess,
                                   const std::vector<std::vector<CircularBits>>& reach,
                                   bool fewest_planks) const {
    const int64_t n = d_.slots;
    std::vector<int32_t> offsets(n, 0);
    offsets[0] = static_cast<int32_t>(first);
    int64_t next = first;
    for (int64_t s = n - 1; s >= 1; --s) {
      const CircularBits& candidates = reach[s][excess];
      size_t a = candidates.Next(0);
      while (!Allowed(s, static_cast<int64_t>(a), next)) a = candidates.Next(a + 1);
      offsets[s] = static_cast<int32_t>(a);
      if (fewest_planks) excess -= slots_[s].excess[a];
      next = static_cast<int64_t>(a);
    }
    return offsets;
  }

  Dimensions d_;
  LayingRules rules_;
  std::function<void(double)> progress_;
  std::vector<SlotTerms> slots_;
  std::vector<PairTerms> pairs_;
  std::vector<std::vector<CircularBits>> allowed_rows_;
  int64_t threshold_ = 0;
};

int64_t LowestMargin(const LayingRules& rules) {
  return -std::max(rules.min_piece, rules.min_stagger);
}

}  // namespace

std::optional<std::string> FitTooLarge(const PlanValues& plan, int32_t slots) {
  const Dimensions d{plan.room_height, plan.plank_height, slots, FloorRows(plan)};
  const double ph = d.plank_length, words = std::ceil(ph / 64) + 1;
  const double spread = d.Circular() ? words * (std::log2(ph) + 2) : ph * words;
  const double pass = ph * slots * spread;
  const double passes = std::log2(ph + 3e3) + 2 + slots + 1;
  const double table_bytes = d.Circular() ? 0 : 4.0 * ph * ph * std::min<int64_t>(slots, 3);
  const double tables = d.Circular() ? 0 : ph * ph * std::min<double>(ph, d.floor_rows) * 3;
  const double work = pass * passes + tables;
  if (work <= kMaxWork && table_bytes <= kMaxTableBytes && d.room_height >= 1) return std::nullopt;
  return "finding the offsets of " + std::to_string(slots) + " slots for planks " +
         std::to_string(plan.plank_height) + " long in a room " + std::to_string(plan.room_height) +
         " long would take about " + std::to_string(static_cast<int64_t>(work / 1e9)) +
         " billion steps, more than " + std::to_string(static_cast<int64_t>(kMaxWork / 1e9));
}

FittedOffsets FitOffsets(const PlanValues& plan, int32_t slots, const LayingRules& rules,
                         const std::function<void(double)>& progress) {
  OffsetSearch search(plan, slots, rules, progress);
  const int64_t ph = plan.plank_height;
  int64_t low = LowestMargin(rules), high = ph, excess = 0;
  const double steps = std::ceil(std::log2(static_cast<double>(high - low + 1))) + 2;
  double done = 0;
  // The lowest margin always holds; the highest only when no piece is cut and no rows meet.
  const bool unbounded = search.Solve(high, false, excess, done, 1 / steps).has_value();
  done += 1 / steps;
  while (!unbounded && low < high) {
    const int64_t middle = low + (high - low + 1) / 2;
    if (search.Solve(middle, false, excess, done, 1 / steps)) {
      low = middle;
    } else {
      high = middle - 1;
    }
    done += 1 / steps;
  }
  const int64_t margin = unbounded ? high : low;
  FittedOffsets fitted;
  fitted.offsets = *search.Solve(margin, true, excess, done, 1 - done);
  fitted.margin = unbounded ? std::nullopt : std::optional<int64_t>(margin);
  fitted.planks_to_buy = search.Fewest() + excess;
  if (progress) progress(1);
  return fitted;
}
