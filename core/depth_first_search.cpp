/*
 * Chooses offsets slot by slot, trying cheap ones first and cutting off branches that cannot beat
 * the best layout so far. Start must run before Descend: it sets the masks, thresholds and best
 * result that all levels of the recursion share. Solve and Fewer differ in how a full layout is
 * judged and in the bound they begin with. The step budget is not refilled between calls, so once
 * it is spent later searches fail too.
 */
#include "core/depth_first_search.h"

#include <algorithm>

// Only the address of slots is kept, so the terms must outlive the search or be replaced through
// CountBy.
DepthFirstSearch::DepthFirstSearch(const Dimensions& sizes, const std::vector<SlotTerms>& slots,
                                   const LayingRules& rules, const std::vector<Relation>& relations,
                                   int64_t step_budget)
    : sizes_(sizes), slots_(&slots), rules_(rules), steps_left_(step_budget) {
  for (const Relation& relation : relations)
    if (relation.Binds()) relations_.push_back(relation);
}

std::vector<CircularBits> DepthFirstSearch::Start(int64_t margin, bool fewest_planks) {
  const int64_t plank_length = sizes_.plank_length, n = sizes_.slots;
  fewest_ = fewest_planks;
  best_.reset();
  best_excess_ = kUnbounded;
  current_.assign(n, 0);
  thresholds_.clear();
  for (Relation& relation : relations_) {
    // Any gap other than 1 reads min_two_apart, which must then be set.
    thresholds_.push_back((relation.gap() == 1 ? rules_.min_stagger : *rules_.min_two_apart) +
                          margin);
    relation.MakeTables(thresholds_.back());
  }
  // With one or two slots a relation can join a slot to itself; it then
  // limits that slot's offsets alone.
  std::vector<CircularBits> domains(n, CircularBits(plank_length));
  masks_.assign(n, {});
  fewest_total_ = 0;
  for (int64_t s = 0; s < n; ++s) {
    auto keeps_itself = [&](int64_t o) {
      for (size_t r = 0; r < relations_.size(); ++r) {
        const Relation& relation = relations_[r];
        if (relation.first() == s && relation.second() == s &&
            !relation.Allowed(thresholds_[r], o, o))
          return false;
      }
      return true;
    };
    masks_[s] = OffsetsByExcess((*slots_)[s], margin, fewest_planks, keeps_itself);
    for (const CircularBits& layer : masks_[s]) domains[s] |= layer;
    // Excess is counted above this sum, so a layout's planks are fewest_total_ plus its excess.
    fewest_total_ += (*slots_)[s].fewest;
  }
  return domains;
}

std::optional<std::vector<int32_t>> DepthFirstSearch::Solve(
    int64_t margin, bool fewest_planks, int64_t& excess,
    const std::function<void(double)>& progress) {
  progress_ = progress;
  count_ = {};
  const std::vector<CircularBits> domains = Start(margin, fewest_planks);
  Descend(0, domains, 0);
  // A layout found before the budget ran out is dropped, as a better one may remain untried.
  if (OutOfSteps()) return std::nullopt;
  excess = best_excess_;
  return best_;
}

std::optional<std::vector<int32_t>> DepthFirstSearch::Fewer(
    int64_t margin, int64_t& planks,
    const std::function<int64_t(const std::vector<int32_t>&)>& count) {
  progress_ = {};
  count_ = count;
  // With 20 planks to beat and a fewest total of 17, the bound starts at 3, so only layouts with
  // an excess of 0 to 2 are followed. At a bound of 0 or less nothing can be fewer.
  const std::vector<CircularBits> domains = Start(margin, true);
  // A layout whose counted terms reach the best cannot beat it.
  best_excess_ = planks - fewest_total_;
  if (best_excess_ <= 0) return std::nullopt;
  Descend(0, domains, 0);
  if (OutOfSteps() || !best_) return std::nullopt;
  planks = best_excess_ + fewest_total_;
  return best_;
}

// Slots before s are already fixed in current_, and domains holds what they leave open to the
// others. A true result unwinds every level, for a finished search and a spent budget alike; false
// only ends this branch.
bool DepthFirstSearch::Descend(size_t s, const std::vector<CircularBits>& domains, int64_t excess) {
  const size_t n = domains.size();
  if (s == n) {
    if (count_) {
      --steps_left_;
      // The whole count, as its excess over the counted terms' fewest.
      const int64_t whole = count_(current_) - fewest_total_;
      if (whole < best_excess_) {
        best_ = current_;
        best_excess_ = whole;
      }
    } else if (excess < best_excess_) {
      best_ = current_;
      best_excess_ = excess;
    }
    // Without fewest_ the first full layout is enough. Otherwise only an excess of 0 ends the
    // search early, since no layout can go below it.
    return !fewest_ || best_excess_ <= 0;
  }
  // With excess 1 and three slots whose cheapest open layers are 0, 2 and 1, the bound is 4; a
  // best of 4 ends the branch, because a tie is no gain.
  if (fewest_) {
    // Each slot still to choose adds at least its cheapest open offset.
    int64_t bound = excess;
    for (size_t u = s; u < n; ++u) {
      size_t e = 0;
      while (e < masks_[u].size()) {
        CircularBits open = masks_[u][e];
        open &= domains[u];
        if (open.Any()) break;
        ++e;
      }
      bound += static_cast<int64_t>(e);
    }
    if (bound >= best_excess_) return false;
  }
  // Going through the layers from the lowest excess tends to find a good layout early, which
  // tightens the bound for the rest.
  for (size_t e = 0; e < masks_[s].size(); ++e) {
    CircularBits open = masks_[s][e];
    open &= domains[s];
    for (size_t v = open.Next(0); v < open.size(); v = open.Next(v + 1)) {
      if (--steps_left_ < 0) return true;
      if (s == 0 && progress_) progress_(static_cast<double>(v) / open.size());
      current_[s] = static_cast<int32_t>(v);
      // Each offset narrows its own copy, so the next one tried starts from the unnarrowed
      // domains.
      std::vector<CircularBits> narrowed = domains;
      bool alive = true;
      for (size_t r = 0; r < relations_.size() && alive; ++r) {
        const Relation& relation = relations_[r];
        const auto first = static_cast<size_t>(relation.first()),
                   second = static_cast<size_t>(relation.second());
        // Only later slots are narrowed: earlier ones already limited slot s when they were
        // chosen, and a slot's relation to itself was settled in Start.
        if (first == s && second > s) {
          narrowed[second] &= relation.Beside(thresholds_[r], static_cast<int64_t>(v), true);
          alive = narrowed[second].Any();
        } else if (second == s && first > s) {
          narrowed[first] &= relation.Beside(thresholds_[r], static_cast<int64_t>(v), false);
          alive = narrowed[first].Any();
        }
      }
      if (alive && Descend(s + 1, narrowed, excess + static_cast<int64_t>(e))) return true;
    }
  }
  return false;
}
