#include "core/cycle_search.h"

#include <algorithm>

CycleSearch::CycleSearch(const Dimensions& sizes, const std::vector<SlotTerms>& slots,
                         const LayingRules& rules)
    : sizes_(sizes), slots_(slots), rules_(rules), neighbours_(RelationsOfGap(sizes, 1)) {}

std::optional<std::vector<int32_t>> CycleSearch::Solve(
    int64_t margin, bool fewest_planks, int64_t& excess,
    const std::function<void(double)>& progress) {
  const int64_t plank_length = sizes_.plank_length, n = sizes_.slots;
  threshold_ = rules_.min_stagger + margin;
  // Per slot and excess: the offsets whose pieces keep the margin.
  std::vector<std::vector<CircularBits>> masks(n);
  int64_t layers = 1;
  for (int64_t s = 0; s < n; ++s) {
    masks[s] = OffsetsByExcess(slots_[s], margin, fewest_planks);
    layers += static_cast<int64_t>(masks[s].size()) - 1;
  }
  for (Relation& relation : neighbours_) relation.MakeTables(threshold_, false);

  // reach[s][c]: the offsets slot s can take with c extra planks in slots 0 to s.
  std::optional<std::vector<int32_t>> best;
  excess = kUnbounded;
  std::vector<std::vector<CircularBits>> reach(
      n, std::vector<CircularBits>(layers, CircularBits(plank_length)));
  for (int64_t first = 0; first < plank_length; ++first) {
    if (progress && first % 64 == 0) progress(static_cast<double>(first) / plank_length);
    const int64_t first_excess = fewest_planks ? slots_[0].excess[first] : 0;
    if (!masks[0][first_excess].Test(first) || first_excess >= excess) continue;
    for (auto& layer : reach) std::fill(layer.begin(), layer.end(), CircularBits(plank_length));
    reach[0][first_excess].Set(first);
    bool alive = true;
    for (int64_t s = 1; s < n && alive; ++s) {
      alive = false;
      for (int64_t c = 0; c < layers; ++c) {
        if (!reach[s - 1][c].Any()) continue;
        const CircularBits next = neighbours_[s - 1].AllowedBesideAny(threshold_, reach[s - 1][c]);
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
      if (reach[n - 1][c].Any() &&
          neighbours_[n - 1].AllowedBesideAny(threshold_, reach[n - 1][c]).Test(first)) {
        excess = c;
        best = Reconstruct(first, c, reach, fewest_planks);
        break;
      }
    }
    if (best && (!fewest_planks || excess == 0)) break;
  }
  return best;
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
    if (fewest_planks) excess -= slots_[s].excess[a];
    next = static_cast<int64_t>(a);
  }
  return offsets;
}
