#include "core/plank_sharing.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

// The shortest first pieces left without a plank take the longest near parts
// that leave room for them: a near part too long for the shortest fits none.
// With the layout's own pairs exact, no exchange of partners pairs more.
// Positions in the two lists, ordered by length (first pieces shortest
// first, near parts longest first); pair receives each pair.
template <typename Fits, typename Pair>
void PairShortestWithLongest(size_t first_pieces, size_t near_parts, const Fits& fits,
                             const Pair& pair) {
  size_t f = 0;
  for (size_t n = 0; n < near_parts && f < first_pieces; ++n) {
    if (!fits(n, f)) continue;
    pair(n, f);
    ++f;
  }
}

// The near part of a cut plank: a row's last piece and the whole rows its rest
// crosses, with the kerf of the cuts between them.
struct NearPart {
  PlankRef plank;
  int64_t row = 0;
  int64_t length = 0;
  size_t far = kNone;  // the first piece cut from the same plank
};

// A row's first piece: from the far end of the plank carried to it, or of a
// plank begun above the near wall (own), or of one bought for it.
struct FarPart {
  int64_t slot = 0;
  int64_t row = 0;
  int64_t length = 0;
  std::optional<PlankRef> own;
  size_t near = kNone;
};

class Walk {
 public:
  Walk(int64_t room_height, int64_t plank_length, int64_t kerf)
      : room_height_(room_height), plank_length_(plank_length), kerf_(kerf) {}

  // One slot's rows on the floor, in order.
  void Slot(int64_t slot, const std::vector<const LaidRow*>& rows) {
    std::optional<NearPart> open;  // the plank whose rest goes on to the next row
    bool bought_ahead = false;     // the first rows' start is covered by planks bought whole
    for (size_t i = 0; i < rows.size(); ++i) {
      const LaidRow& row = *rows[i];
      if (row.start > 0 && room_height_ > 0) {
        if (i == 0) {
          if (row.start >= plank_length_) {
            // An offset past a plank length: the planks before the first joint.
            const int64_t strip =
                std::min<int64_t>(row.start, static_cast<int64_t>(rows.size()) * room_height_);
            whole_ += (strip + plank_length_ - 1) / plank_length_;
            bought_ahead = true;
          } else {
            open = NearPart{{slot, 0}, row.index, 0, kNone};
          }
        }
        if (row.planks == 0) {
          // The carried piece crosses the whole row.
          if (open) open->length += (open->length > 0 ? kerf_ : 0) + room_height_;
        } else if (bought_ahead) {
          bought_ahead = false;
        } else {
          FarPart first{slot, row.index, row.start, std::nullopt, kNone};
          if (open && open->length > 0) {
            first.near = near_.size();
            open->far = far_.size();
            near_.push_back(*open);
          }
          far_.push_back(first);
          open.reset();
        }
      }
      for (int64_t k = 0; k < row.planks; ++k) {
        const int64_t joint = row.Joint(k), end = joint + plank_length_;
        const PlankRef plank{slot, row.first_plank + k};
        if (end <= 0) continue;  // wholly above the near wall: no piece
        if (joint >= 0 && end <= room_height_) {
          ++whole_;
        } else if (end <= room_height_) {
          far_.push_back({slot, row.index, end, plank, kNone});
        } else {
          open = NearPart{plank, row.index, room_height_ - std::max<int64_t>(joint, 0), kNone};
        }
      }
      // The rest of the carried plank ends here: at the far wall, set aside
      // or past the slot's last row.
      if (open && (row.offcut <= 0 || row.set_aside || i + 1 == rows.size())) {
        if (open->length > 0) near_.push_back(*open);
        open.reset();
      }
    }
  }

  // The planks begun and the parts left for other slots' leftovers to pair.
  FreeParts Free() {
    UnpairWhatTheKerfParts();
    FreeParts free{whole_ + static_cast<int64_t>(near_.size()), {}, {}};
    for (const FarPart& far : far_)
      if (far.near == kNone) free.first_pieces.push_back(far.length);
    for (const NearPart& near : near_)
      if (near.far == kNone) free.near_parts.push_back(near.length);
    return free;
  }

  PlankSharing Share() {
    UnpairWhatTheKerfParts();
    PairTheRest();
    PlankSharing sharing;
    sharing.planks_to_buy = whole_ + static_cast<int64_t>(near_.size());
    for (const FarPart& far : far_) {
      if (far.near == kNone) {
        ++sharing.planks_to_buy;
        const PlankRef plank = far.own.value_or(PlankRef{far.slot, 0});
        sharing.first_pieces.push_back({far.row, far.length, plank});
        AddRest(sharing, plank, far.row, plank_length_ - far.length - kerf_);
      } else {
        sharing.first_pieces.push_back({far.row, far.length, near_[far.near].plank});
      }
    }
    for (const NearPart& near : near_) {
      const int64_t far = near.far == kNone ? 0 : far_[near.far].length + kerf_;
      AddRest(sharing, near.plank, near.row, plank_length_ - near.length - kerf_ - far);
    }
    std::sort(sharing.first_pieces.begin(), sharing.first_pieces.end(),
              [](const FirstPieceSource& a, const FirstPieceSource& b) { return a.row < b.row; });
    std::sort(sharing.rests.begin(), sharing.rests.end(),
              [](const PlankRest& a, const PlankRest& b) {
                return std::tie(a.plank.slot, a.plank.plank, a.row) <
                       std::tie(b.plank.slot, b.plank.plank, b.row);
              });
    return sharing;
  }

 private:
  bool Fits(const NearPart& near, const FarPart& far) const {
    return near.length + far.length + kerf_ <= plank_length_;
  }

  // The layout's own pairs are exact without kerf; a kerf parts those it does
  // not leave room for.
  void UnpairWhatTheKerfParts() {
    for (NearPart& near : near_) {
      if (near.far != kNone && !Fits(near, far_[near.far])) {
        far_[near.far].near = kNone;
        near.far = kNone;
      }
    }
  }

  void PairTheRest() {
    std::vector<size_t> fars, nears;
    for (size_t f = 0; f < far_.size(); ++f)
      if (far_[f].near == kNone) fars.push_back(f);
    for (size_t n = 0; n < near_.size(); ++n)
      if (near_[n].far == kNone) nears.push_back(n);
    std::stable_sort(fars.begin(), fars.end(),
                     [&](size_t a, size_t b) { return far_[a].length < far_[b].length; });
    std::stable_sort(nears.begin(), nears.end(),
                     [&](size_t a, size_t b) { return near_[a].length > near_[b].length; });
    PairShortestWithLongest(
        fars.size(), nears.size(),
        [&](size_t n, size_t f) { return Fits(near_[nears[n]], far_[fars[f]]); },
        [&](size_t n, size_t f) {
          near_[nears[n]].far = fars[f];
          far_[fars[f]].near = nears[n];
        });
  }

  void AddRest(PlankSharing& sharing, const PlankRef& plank, int64_t row, int64_t length) const {
    if (length > 0) sharing.rests.push_back({plank, row, length});
  }

  int64_t room_height_, plank_length_, kerf_;
  int64_t whole_ = 0;
  std::vector<NearPart> near_;
  std::vector<FarPart> far_;
};

}  // namespace

PlankSharing SharePlanks(const std::vector<LaidRow>& floor_rows, int64_t slots, int64_t room_height,
                         int64_t plank_length, int64_t kerf) {
  std::vector<std::vector<const LaidRow*>> rows_of_slot(slots);
  for (const LaidRow& row : floor_rows) rows_of_slot[row.slot].push_back(&row);
  Walk walk(room_height, plank_length, kerf);
  for (int64_t s = 0; s < slots; ++s) walk.Slot(s, rows_of_slot[s]);
  return walk.Share();
}

FreeParts FreePartsOfSlot(const std::vector<LaidRow>& slot_rows, int64_t room_height,
                          int64_t plank_length, int64_t kerf) {
  std::vector<const LaidRow*> rows;
  for (const LaidRow& row : slot_rows) rows.push_back(&row);
  Walk walk(room_height, plank_length, kerf);
  walk.Slot(0, rows);
  return walk.Free();
}

int64_t UnpairedFirstPieces(std::vector<int64_t> first_pieces, std::vector<int64_t> near_parts,
                            int64_t plank_length, int64_t kerf) {
  std::sort(first_pieces.begin(), first_pieces.end());
  std::sort(near_parts.begin(), near_parts.end(), std::greater<>());
  int64_t paired = 0;
  PairShortestWithLongest(
      first_pieces.size(), near_parts.size(),
      [&](size_t n, size_t f) { return near_parts[n] + first_pieces[f] + kerf <= plank_length; },
      [&](size_t, size_t) { ++paired; });
  return static_cast<int64_t>(first_pieces.size()) - paired;
}

int64_t LengthBound(int64_t floor_rows, int64_t room_height, int64_t plank_length, int64_t kerf) {
  if (floor_rows <= 0 || room_height <= 0) return 0;
  const int64_t rows_cut = room_height % plank_length == 0 ? 0 : floor_rows;
  const int64_t length = floor_rows * room_height + kerf * ((rows_cut + 1) / 2);
  return (length + plank_length - 1) / plank_length;
}
