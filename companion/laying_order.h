// The rows in the order they are laid, from the start wall on, each as the
// installer reads it on the floor: the first piece and the plank or leftover
// it is cut from, the whole planks, the last piece and its plank, and what of
// it is kept for a later row. Built from the cut list, whose planks it names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/cut_list.h"

// A plank as the window labels it, unique on the floor: "2/5" is plank 5 of
// slot 2, and "2/extra" the plank bought for slot 2's first piece.
std::string PlankName(int64_t slot, int64_t plank);

struct LaidPiece {
  int64_t length = 0;
  std::string from;  // a plank's name, or "rest of 2/4" where an earlier row cut from it
};

// What a row leaves of a plank: an offcut that begins the slot's next row,
// the rest for a later row that cuts from it too (no length: what the saw
// leaves), or a spare piece.
struct KeptPiece {
  std::optional<int64_t> length;
  std::string of;              // the plank's name
  std::optional<int64_t> row;  // the row it goes to; nothing for a spare
};

struct LayingStep {
  int64_t row = 0;
  int64_t slot = 0;
  int64_t width = 0;                 // less than the plank's where the row is ripped
  std::optional<LaidPiece> first{};  // against the near wall, when it is cut
  int64_t whole = 0;                 // whole planks, named first_whole to last_whole
  std::string first_whole{}, last_whole{};
  std::optional<LaidPiece> last{};  // against the far wall, when it is cut
  std::vector<KeptPiece> kept{};
};

std::vector<LayingStep> LayingOrder(const PlanValues& plan, const PlanReport& report,
                                    const std::vector<SlotCuts>& cuts);
