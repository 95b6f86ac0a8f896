// What the offset search knows of a plan: for every offset of a slot its
// pieces and planks, and for rows of two slots that meet (neighbours, or two
// apart) the joint distances that each pair of offsets gives.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "core/circular_bits.h"
#include "core/plan_report.h"
#include "core/plank_sharing.h"
#include "core/whole_division.h"

inline constexpr int64_t kUnbounded = std::numeric_limits<int64_t>::max() / 4;
// Pairs of offsets are tabled for planks up to this long, so that the joints of
// rows in a room shorter than two planks, less than two plank lengths apart,
// fit in two bytes.
inline constexpr int64_t kLongestTabledPlank = 16383;

// The number of rows on the floor: those whose left edge lies inside the room.
int64_t FloorRows(const PlanValues& plan);

struct Dimensions {
  int64_t room_height, plank_length, slots, floor_rows;
  int64_t shortest_carried = 0;  // the offcut rule, 0 when every offcut is carried
  // With rooms of two planks or more, and every offcut carried, every row has
  // a joint in each plank length of the room, and the joints of two rows are
  // as far apart as their starts are round the plank length.
  bool Circular() const { return shortest_carried == 0 && room_height >= 2 * plank_length; }
};

// A slot's first rows from an offset, as the row layout lays them.
std::vector<LaidRow> SlotRows(const Dimensions& sizes, int64_t offset, int64_t rows);

// A slot's planks are those that cut its pieces with its own leftovers shared
// between its rows; what other slots' leftovers save is not counted here.
struct SlotTerms {
  std::vector<int64_t> piece_margin;  // per offset: its smallest cut piece less the minimum
  std::vector<int64_t> excess;        // per offset: planks beyond the slot's fewest
  int64_t fewest = 0;
};

// The slot's terms by its planks, and by the planks it begins, with the parts
// per offset that other slots' leftovers may pair.
struct SlotTermsPair {
  SlotTerms planks, begun;
  std::vector<FreeParts> parts;
};

SlotTermsPair TermsOfSlot(const Dimensions& sizes, int64_t slot, const LayingRules& rules);

// The slot's offsets whose pieces keep the margin and that also_allowed (when
// given) allows, one set per count of extra planks when they are counted, or
// all in one set.
std::vector<CircularBits> OffsetsByExcess(const SlotTerms& slot, int64_t margin, bool by_excess,
                                          const std::function<bool(int64_t)>& also_allowed = {});

// Slot i's row k beside slot j's row k + lap, rows gap apart on the floor,
// j = (i + gap) mod slots and lap = (i + gap) div slots. Copies share their
// tables, so one MakeTables serves them all.
class Relation {
 public:
  Relation(const Dimensions& sizes, int64_t i, int64_t gap);

  int64_t first() const { return i_; }
  int64_t second() const { return j_; }
  int64_t gap() const { return gap_; }
  bool Binds() const { return count_ > 0; }
  // Whether offsets a of the first slot and b of the second keep their rows'
  // joints at least threshold apart.
  bool Allowed(int64_t threshold, int64_t a, int64_t b) const;
  // The offsets of the other slot allowed beside offset v of this one: v of
  // the first slot when forward, of the second otherwise. Tables must be made
  // for the threshold first.
  CircularBits Beside(int64_t threshold, int64_t v, bool forward) const;
  // Every offset of the second slot allowed beside any in from of the first;
  // work grows by the word operations that takes.
  CircularBits AllowedBesideAny(int64_t threshold, const CircularBits& from, int64_t& work) const;
  // Whether offset b of the second slot is allowed beside any in from.
  bool AllowsBesideAny(int64_t threshold, const CircularBits& from, int64_t b, int64_t& work) const;
  // Tables of the offsets allowed beside each, both ways, for the threshold.
  void MakeTables(int64_t threshold);

 private:
  friend std::vector<Relation> RelationsOfGap(const Dimensions& sizes, int64_t gap);

  // What the pairs of offsets give, the same for every two slots whose rows
  // meet as often and lap alike.
  struct Tables {
    std::vector<int16_t> staggers;  // per first offset * plank length + second offset
    // Per offset, for the threshold made; rows are made when first asked
    // for, since a search meets only the offsets its pieces allow.
    BitRows forward;
    std::vector<CircularBits> backward;
    std::vector<bool> forward_made, backward_made;
    std::optional<int64_t> threshold;
    int16_t at_least = 0;  // the threshold as the staggers are compared
  };
  // The forward rows with row a made; backward row b, made.
  const BitRows& Forward(int64_t a) const;
  const CircularBits& Backward(int64_t b) const;

  const Dimensions sizes_;
  int64_t i_, j_, gap_;
  int64_t count_ = 0;  // the rows of the first slot that meet one of the second
  int64_t shift_ = 0;  // circular: the second offset's distance that meets the first's joints
  std::shared_ptr<Tables> tables_;  // not circular
};

// The rows met of each pair table RelationsOfGap makes; none when circular.
std::vector<int64_t> TabledRowsMet(const Dimensions& sizes, int64_t gap);

// Every slot's relation with the slot gap rows on, by slot. Those whose rows
// meet alike share their tables, which are then made for one threshold at a
// time.
std::vector<Relation> RelationsOfGap(const Dimensions& sizes, int64_t gap);
