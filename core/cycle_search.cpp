#include "core/cycle_search.h"

#include <algorithm>

CycleSearch::CycleSearch(const Dimensions& sizes, const std::vector<SlotTerms>& slots,
                         const LayingRules& rules, std::vector<Relation> neighbours,
                         int64_t work_budget)
    : sizes_(sizes),
      slots_(&slots),
      rules_(rules),
      neighbours_(std::move(neighbours)),
      work_budget_(work_budget) {}

std::optional<std::vector<int32_t>> CycleSearch::Solve(
    int64_t margin, bool fewest_planks, int64_t& excess,
    const std::function<void(double)>& progress) {
  if (OutOfWork()) return std::nullopt;
  const int64_t plank_length = sizes_.plank_length, n = sizes_.slots;
  threshold_ = rules_.min_stagger + margin;
  // Per slot and excess: the offsets whose pieces keep the margin.
  std::vector<std::vector<CircularBits>> masks(n);
  int64_t layers = 1;
  for (int64_t s = 0; s < n; ++s) {
    masks[s] = OffsetsByExcess((*slots_)[s], margin, fewest_planks);
    layers += static_cast<int64_t>(masks[s].size()) - 1;
  }
  for (Relation& relation : neighbours_) relation.MakeTables(threshold_);
  if (!KeepOffsetsWithNeighbours(masks)) return std::nullopt;
  // The extra planks slots s to the last add at least: a partial cycle that
  // cannot beat the best with them is followed no further.
  std::vector<int64_t> least_after(n + 1, 0);
  for (int64_t s = n - 1; s >= 0; --s) {
    int64_t least = 0;
    while (!masks[s][least].Any()) ++least;
    least_after[s] = least_after[s + 1] + least;
  }

  // reach[s][c]: the offsets slot s can take with c extra planks in slots 0 to s.
  std::optional<std::vector<int32_t>> best;
  excess = kUnbounded;
  std::vector<std::vector<CircularBits>> reach(
      n, std::vector<CircularBits>(layers, CircularBits(plank_length)));
  for (int64_t first = 0; first < plank_length; ++first) {
    if (progress && first % 64 == 0) progress(static_cast<double>(first) / plank_length);
    const int64_t first_excess = fewest_planks ? (*slots_)[0].excess[first] : 0;
    if (!masks[0][first_excess].Test(first) || first_excess + least_after[1] >= excess) continue;
    for (auto& layer : reach) std::fill(layer.begin(), layer.end(), CircularBits(plank_length));
    reach[0][first_excess].Set(first);
    bool alive = true;
    for (int64_t s = 1; s < n && alive; ++s) {
      alive = false;
      for (int64_t c = 0; c < layers; ++c) {
        if (c + least_after[s] >= excess || !reach[s - 1][c].Any()) continue;
        const Relation& beside = neighbours_[s - 1];
        const CircularBits next = beside.AllowedBesideAny(threshold_, reach[s - 1][c], work_done_);
        if (OutOfWork()) return std::nullopt;
        const int64_t below = std::min(layers, excess - least_after[s + 1]);
        for (size_t e = 0; e < masks[s].size() && c + static_cast<int64_t>(e) < below; ++e) {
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
      const bool closes =
          neighbours_[n - 1].AllowsBesideAny(threshold_, reach[n - 1][c], first, work_done_);
      if (OutOfWork()) return std::nullopt;
      if (closes) {
        excess = c;
        best = Reconstruct(first, c, reach, fewest_planks);
        break;
      }
    }
    if (best && excess == least_after[0]) break;
  }
  return best;
}

// An offset on a cycle of allowed offsets has an allowed neighbour before it
// that is on the cycle too, so the offsets without one, in turn round the
// cycle until none is left, are on none: taking them out changes no answer,
// and spares the search every first offset taken out.
bool CycleSearch::KeepOffsetsWithNeighbours(std::vector<std::vector<CircularBits>>& masks) {
  const int64_t n = sizes_.slots;
  std::vector<CircularBits> open(n, CircularBits(sizes_.plank_length));
  for (int64_t s = 0; s < n; ++s) {
    for (const CircularBits& layer : masks[s]) open[s] |= layer;
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (int64_t s = 0; s < n; ++s) {
      const int64_t before = (s + n - 1) % n;
      CircularBits kept =
          neighbours_[before].AllowedBesideAny(threshold_, open[before], work_done_);
      kept &= open[s];
      if (OutOfWork() || !kept.Any()) return false;
      if (kept != open[s]) {
        open[s] = kept;
        changed = true;
      }
    }
  }
  for (int64_t s = 0; s < n; ++s) {
    for (CircularBits& layer : masks[s]) layer &= open[s];
  }
  return true;
}

// Back round the cycle from the first offset: each slot takes the smallest
// offset it could reach that allows the one chosen after it.
std::vector<int32_t> CycleSearch::Reconstruct(int64_t first, int64_t excess,
                                              const std::vector<std::vector<CircularBits>>& reach,
                                              bool fewest_planks) const {
  const int64_t n = sizes_.slots;
  std::vector<int32_t> offsets(n, 0);
  offsets[0] = static_cast<int32_t>(first);
  int64_t next = first;
  for (int64_t s = n - 1; s >= 1; --s) {
    const CircularBits& candidates = reach[s][excess];
    size_t a = candidates.Next(0);
    while (!neighbours_[s].Allowed(threshold_, static_cast<int64_t>(a), next))
      a = candidates.Next(a + 1);
    offsets[s] = static_cast<int32_t>(a);
    if (fewest_planks) excess -= (*slots_)[s].excess[a];
    next = static_cast<int64_t>(a);
  }
  return offsets;
}
