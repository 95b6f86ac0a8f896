// What the window's settings take from the user: the room, the plank, and the
// slots with their offsets and the rules they are checked against. Each field
// is a whole number in a range, and the plan the fields make must be one a
// load accepts; a field that breaks either is named with the range it may
// hold. The window only moves text between its controls and these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/offset_fit.h"
#include "core/plan_report.h"
#include "core/plan_values.h"

enum class SettingsField {
  kRoomWidth,
  kRoomHeight,
  kGap,
  kPlankWidth,
  kPlankLength,
  kSlots,
  kOffsets,
  kMinPiece,
  kMinStagger,
  kShortestCarried,
};

struct WholeRange {
  int64_t min = 0;
  int64_t max = 0;
  bool operator==(const WholeRange&) const = default;
};

struct FieldProblem {
  enum class Kind {
    kEmpty,
    kNotWhole,      // not a whole number (for the offsets: an item that is not)
    kOutOfRange,    // outside the field's own range
    kPlanTooLarge,  // the plan a load would refuse; range is what would pass
  };
  SettingsField field;
  Kind kind;
  WholeRange range;
  bool operator==(const FieldProblem&) const = default;
};

struct RoomEntry {
  std::string width, height, gap;
};
struct PlankEntry {
  std::string width, length;
};
struct SlotsEntry {
  std::string slot_count, offsets, min_piece, min_stagger, shortest_carried;
};

// The plan, and the rules the slots are checked against.
struct SlotsSettings {
  PlanValues plan;
  LayingRules rules;
};

template <typename Settings>
using SettingsResult = std::variant<Settings, FieldProblem>;

// The room less the gap at every wall; the rest of the plan and its view as they are.
SettingsResult<PlanValues> ApplyRoom(const PlanValues& plan, const RoomEntry& entry);
SettingsResult<PlanValues> ApplyPlank(const PlanValues& plan, const PlankEntry& entry);
// As many offsets as slots: those given, then 0 for the slots they leave out.
SettingsResult<SlotsSettings> ApplySlots(const PlanValues& plan, const SlotsEntry& entry);

// The offsets as the slots field shows them, blank-separated.
std::string OffsetsText(const std::vector<int32_t>& offsets);

// The plan with the best offsets and offcut rule for its slot count and the
// rules, as the companion's fit finds them for that count, or why the search
// is not run.
using FitOutcome = std::variant<PlanValues, std::string>;
FitOutcome FitSlots(const SlotsSettings& settings);
