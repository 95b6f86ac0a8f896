#include "core/fit_terms.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <map>
#include <set>

namespace {

// Tabled staggers take two bytes; no real one comes near this.
constexpr int16_t kNoStagger = std::numeric_limits<int16_t>::max();

// Minima and distances of values, not of references, so that the loops over
// pairs of offsets have no branch and are vectorised.
int16_t Least(int16_t x, int16_t y) { return x < y ? x : y; }
int16_t Apart(int16_t x, int16_t y) { return static_cast<int16_t>(x > y ? x - y : y - x); }

// A row's joints inside a room shorter than two planks: two at most.
struct JointPair {
  int16_t first = 0, last = 0;
  int16_t none = 0;  // kNoStagger when the row has no joint inside, otherwise 0
};

JointPair JointPairOf(const LaidRow& row) {
  const int64_t inside = row.FirstJointInside();
  if (inside >= row.planks) return {0, 0, kNoStagger};
  assert(row.planks - inside <= 2);
  return {static_cast<int16_t>(row.Joint(inside)), static_cast<int16_t>(row.Joint(row.planks - 1)),
          0};
}

// Lowers each kept stagger of offsets a and b to the distance of the closest
// joints of rows firsts[a] and seconds[b], where both have joints. The pairs
// are spread into plain arrays for the vectorised loop.
void KeepClosestJoints(const std::vector<JointPair>& firsts, const std::vector<JointPair>& seconds,
                       std::vector<int16_t>& staggers) {
  const size_t count = seconds.size();
  std::vector<int16_t> lows(count), highs(count), nones(count);
  for (size_t b = 0; b < count; ++b) {
    lows[b] = seconds[b].first;
    highs[b] = seconds[b].last;
    nones[b] = seconds[b].none;
  }
  for (size_t a = 0; a < firsts.size(); ++a) {
    if (firsts[a].none) continue;
    const int16_t low = firsts[a].first, high = firsts[a].last;
    int16_t* kept = &staggers[a * count];
    for (size_t b = 0; b < count; ++b) {
      const int16_t closest = Least(Least(Apart(low, lows[b]), Apart(low, highs[b])),
                                    Least(Apart(high, lows[b]), Apart(high, highs[b])));
      kept[b] = Least(kept[b], static_cast<int16_t>(closest | nones[b]));
    }
  }
}

// The rows of slot i that meet a row of the slot gap rows on; with gap 0, the
// slot's rows on the floor.
int64_t RowsMet(const Dimensions& sizes, int64_t i, int64_t gap) {
  return sizes.floor_rows > i + gap ? (sizes.floor_rows - 1 - i - gap) / sizes.slots + 1 : 0;
}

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

SlotTermsPair TermsOfSlot(const Dimensions& sizes, int64_t slot, const LayingRules& rules) {
  const int64_t plank_length = sizes.plank_length, room_height = sizes.room_height;
  const int64_t rows = RowsMet(sizes, slot, 0);
  std::vector<int64_t> piece_margin(plank_length, kUnbounded), planks(plank_length, 0),
      begun(plank_length, 0);
  std::vector<FreeParts> parts(plank_length);
  for (int64_t o = 0; o < plank_length; ++o) {
    const std::vector<LaidRow> laid = SlotRows(sizes, o, rows);
    int64_t& margin = piece_margin[o];
    for (const LaidRow& row : laid) {
      for (int64_t piece : {row.FirstPiece(), row.LastPiece()})
        if (IsCutPiece(piece, plank_length)) margin = std::min(margin, piece - rules.min_piece);
    }
    parts[o] = FreePartsOfSlot(laid, room_height, plank_length, rules.kerf);
    begun[o] = parts[o].planks_begun;
    planks[o] = begun[o] + UnpairedFirstPieces(parts[o].first_pieces, parts[o].near_parts,
                                               plank_length, rules.kerf);
  }
  auto terms_by = [&](const std::vector<int64_t>& counts) {
    SlotTerms terms{piece_margin, std::vector<int64_t>(plank_length, 0),
                    *std::min_element(counts.begin(), counts.end())};
    for (int64_t o = 0; o < plank_length; ++o) terms.excess[o] = counts[o] - terms.fewest;
    return terms;
  };
  return {terms_by(planks), terms_by(begun), std::move(parts)};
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
    : sizes_(sizes), i_(i), j_((i + gap) % sizes.slots), gap_(gap), count_(RowsMet(sizes, i, gap)) {
  const int64_t plank_length = sizes.plank_length, room_height = sizes.room_height;
  const int64_t count = count_, lap = (i + gap) / sizes.slots;
  shift_ = FloorMod(lap * room_height, plank_length);
  if (count == 0 || sizes.Circular()) return;
  tables_ = std::make_shared<Tables>();
  assert(plank_length <= kLongestTabledPlank);
  std::vector<int16_t>& staggers = tables_->staggers;
  staggers.assign(plank_length * plank_length, kNoStagger);
  if (sizes.shortest_carried > 0) {
    // A set-aside offcut starts the next row afresh, so each offset's rows are
    // walked and every pair of rows that meet is compared: by their starts in
    // rooms of two planks or more, where rows have a joint in each plank
    // length and joints are as far apart as starts round the plank length,
    // otherwise by their joints. One row of each is kept per offset.
    const bool by_starts = room_height >= 2 * plank_length;
    std::vector<std::vector<int16_t>> starts(count + lap,
                                             std::vector<int16_t>(by_starts ? plank_length : 0));
    std::vector<std::vector<JointPair>> joints(
        count + lap, std::vector<JointPair>(by_starts ? 0 : plank_length));
    for (int64_t x = 0; x < plank_length; ++x) {
      const std::vector<LaidRow> walked = SlotRows(sizes, x, count + lap);
      for (int64_t k = 0; k < count + lap; ++k) {
        if (by_starts) {
          starts[k][x] = static_cast<int16_t>(walked[k].start);
        } else {
          joints[k][x] = JointPairOf(walked[k]);
        }
      }
    }
    if (!by_starts) {
      for (int64_t k = 0; k < count; ++k) KeepClosestJoints(joints[k], joints[k + lap], staggers);
      return;
    }
    const auto length = static_cast<int16_t>(plank_length);
    for (int64_t k = 0; k < count; ++k) {
      const std::vector<int16_t>& seconds = starts[k + lap];
      for (int64_t a = 0; a < plank_length; ++a) {
        const int16_t first = starts[k][a];
        int16_t* kept = &staggers[a * plank_length];
        for (int64_t b = 0; b < plank_length; ++b) {
          const int16_t apart = Apart(first, seconds[b]);
          kept[b] = Least(kept[b], Least(apart, static_cast<int16_t>(length - apart)));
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
  std::vector<JointPair> firsts(plank_length), seconds(plank_length);
  for (int64_t back : backs) {
    for (int64_t x = 0; x < plank_length; ++x) {
      firsts[x] = JointPairOf(rows[FloorMod(x - back, plank_length)]);
      seconds[x] = JointPairOf(rows[FloorMod(x - back - lap * room_height, plank_length)]);
    }
    KeepClosestJoints(firsts, seconds, staggers);
  }
}

namespace {

// Relations meet alike when their first slots' rows meet as often, with the
// same lap.
using RowsMetAndLap = std::pair<int64_t, int64_t>;

RowsMetAndLap ShapeOf(const Dimensions& sizes, int64_t slot, int64_t gap) {
  return {RowsMet(sizes, slot, gap), (slot + gap) / sizes.slots};
}

}  // namespace

std::vector<int64_t> TabledRowsMet(const Dimensions& sizes, int64_t gap) {
  std::set<RowsMetAndLap> shapes;
  if (!sizes.Circular()) {
    for (int64_t s = 0; s < sizes.slots; ++s) shapes.insert(ShapeOf(sizes, s, gap));
  }
  std::vector<int64_t> rows;
  for (const auto& [met, lap] : shapes)
    if (met > 0) rows.push_back(met);
  return rows;
}

std::vector<Relation> RelationsOfGap(const Dimensions& sizes, int64_t gap) {
  std::vector<Relation> relations;
  std::map<RowsMetAndLap, size_t> made;
  for (int64_t s = 0; s < sizes.slots; ++s) {
    const auto [found, fresh] = made.try_emplace(ShapeOf(sizes, s, gap), relations.size());
    if (fresh) {
      relations.emplace_back(sizes, s, gap);
      continue;
    }
    Relation& same = relations.emplace_back(relations[found->second]);
    same.i_ = s;
    same.j_ = (s + gap) % sizes.slots;
  }
  return relations;
}

bool Relation::Allowed(int64_t threshold, int64_t a, int64_t b) const {
  if (count_ == 0 || threshold <= 0) return true;
  const int64_t plank_length = sizes_.plank_length;
  if (sizes_.Circular()) {
    const int64_t distance = FloorMod(b - a - shift_, plank_length);
    return distance >= threshold && distance <= plank_length - threshold;
  }
  const int16_t stagger = tables_->staggers[a * plank_length + b];
  return stagger == kNoStagger || stagger >= threshold;
}

void Relation::MakeTables(int64_t threshold) {
  const int64_t plank_length = sizes_.plank_length;
  if (!tables_) return;
  Tables& made = *tables_;
  if (made.threshold == threshold) return;
  made.threshold = threshold;
  // Below 1 every pair is allowed, those with no joints to compare too. Real
  // staggers lie below kNoStagger, which every threshold allows.
  made.at_least = static_cast<int16_t>(threshold <= 0 ? std::numeric_limits<int16_t>::min()
                                                      : std::min<int64_t>(threshold, kNoStagger));
  if (made.forward_made.empty()) {
    made.forward = BitRows(plank_length, plank_length);
    made.backward.assign(plank_length, CircularBits(plank_length));
  }
  made.forward_made.assign(plank_length, false);
  made.backward_made.assign(plank_length, false);
}

const BitRows& Relation::Forward(int64_t a) const {
  Tables& made = *tables_;
  if (!made.forward_made[a]) {
    made.forward.SetRowWhereAtLeast(a, &made.staggers[a * sizes_.plank_length], made.at_least);
    made.forward_made[a] = true;
  }
  return made.forward;
}

const CircularBits& Relation::Backward(int64_t b) const {
  Tables& made = *tables_;
  if (!made.backward_made[b]) {
    const int64_t plank_length = sizes_.plank_length;
    CircularBits& row = made.backward[b];
    row = CircularBits(plank_length);
    for (int64_t a = 0; a < plank_length; ++a)
      if (made.staggers[a * plank_length + b] >= made.at_least) row.Set(a);
    made.backward_made[b] = true;
  }
  return made.backward[b];
}

// The joints of two rows are as far apart as the distance of the second
// offset from the first, less the shift, round the plank length: a window of
// distances from threshold to the plank length less threshold, seen from
// either side, since the window is symmetric.
CircularBits Relation::Beside(int64_t threshold, int64_t v, bool forward) const {
  const int64_t plank_length = sizes_.plank_length;
  CircularBits at(plank_length);
  at.Set(v);
  if (count_ == 0 || threshold <= 0) return at.Widened(0, plank_length);
  if (sizes_.Circular()) {
    if (2 * threshold > plank_length) return CircularBits(plank_length);
    const int64_t first = forward ? shift_ + threshold : FloorMod(threshold - shift_, plank_length);
    return at.Widened(first, plank_length - 2 * threshold + 1);
  }
  return forward ? Forward(v).Row(v) : Backward(v);
}

bool Relation::AllowsBesideAny(int64_t threshold, const CircularBits& from, int64_t b,
                               int64_t& work) const {
  for (size_t a = from.Next(0); a < from.size(); a = from.Next(a + 1)) {
    ++work;
    if (Allowed(threshold, static_cast<int64_t>(a), b)) return true;
  }
  return false;
}

CircularBits Relation::AllowedBesideAny(int64_t threshold, const CircularBits& from,
                                        int64_t& work) const {
  const int64_t plank_length = sizes_.plank_length, words = (plank_length + 63) / 64;
  work += words;
  if (count_ == 0 || threshold <= 0) return from.Widened(0, plank_length);
  if (sizes_.Circular()) {
    if (2 * threshold > plank_length) return CircularBits(plank_length);
    return from.Widened(shift_ + threshold, plank_length - 2 * threshold + 1);
  }
  CircularBits out(plank_length);
  for (size_t a = from.Next(0); a < from.size(); a = from.Next(a + 1)) {
    Forward(static_cast<int64_t>(a)).JoinRowInto(a, out);
    work += words;
  }
  return out;
}
