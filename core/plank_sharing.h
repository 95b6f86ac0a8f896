// The fewest planks that cut every piece of a layout. A plank laid in a row
// keeps its near factory end for the joint with the plank before it and its
// far end for the one after, so a cut plank gives at most one row's last piece
// from its near end (with the whole rows its rest crosses in rooms shorter
// than a plank) and one row's first piece from its far end. The layout carries
// each offcut to the slot's next row; here a first piece may come instead from
// any leftover long enough, the slot's own or another's, and the saw's kerf is
// taken off every cut.
#pragma once

#include <cstdint>
#include <vector>

#include "core/row_layout.h"

// A plank as the layout numbers it in its slot; plank 0 is one bought for a
// first piece alone, which is the end of no numbered plank.
struct PlankRef {
  int64_t slot = 0;
  int64_t plank = 0;
  bool operator==(const PlankRef&) const = default;
};

// A row's first piece and the plank it is cut from.
struct FirstPieceSource {
  int64_t row = 0;
  int64_t length = 0;
  PlankRef from;
  bool operator==(const FirstPieceSource&) const = default;
};

// What is left of a bought plank once its pieces are cut.
struct PlankRest {
  PlankRef plank;
  int64_t row = 0;  // the row its last piece lies in, or its first piece for a plank 0
  int64_t length = 0;
  bool operator==(const PlankRest&) const = default;
};

struct PlankSharing {
  int64_t planks_to_buy = 0;
  std::vector<FirstPieceSource> first_pieces;  // every cut first piece, by row
  std::vector<PlankRest> rests;                // by plank, longer than nothing
};

// The rows on the floor, in row order, as LayOutRows gives them; the room's
// length along the rows and the plank length as in the plan.
PlankSharing SharePlanks(const std::vector<LaidRow>& floor_rows, int64_t slots, int64_t room_height,
                         int64_t plank_length, int64_t kerf);

// One slot's parts that the leftovers of other slots may pair: its first
// pieces that no plank of its own layout gives, and its near parts whose far
// end cuts no first piece; with the planks it begins, those bought whole or
// cut for a last piece, which every sharing buys. The planks of several slots
// are the planks they begin and their first pieces that no near part of any
// of them pairs.
struct FreeParts {
  int64_t planks_begun = 0;
  std::vector<int64_t> first_pieces, near_parts;  // lengths
};

FreeParts FreePartsOfSlot(const std::vector<LaidRow>& slot_rows, int64_t room_height,
                          int64_t plank_length, int64_t kerf);
// The first pieces no near part pairs, pairing as SharePlanks does.
int64_t UnpairedFirstPieces(std::vector<int64_t> first_pieces, std::vector<int64_t> near_parts,
                            int64_t plank_length, int64_t kerf);

// No layout of the rows cuts their pieces from fewer planks: the rows' total
// length over the plank length, rounded up, with the least the kerf adds: a
// row whose length is no whole number of planks has a cut piece, and one cut
// gives at most two pieces.
int64_t LengthBound(int64_t floor_rows, int64_t room_height, int64_t plank_length, int64_t kerf);
