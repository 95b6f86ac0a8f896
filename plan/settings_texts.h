// The settings dialogs' own lines, in Russian: what a field may hold when its
// value is refused, what the room will be, and the figures of the slots.
#pragma once

#include <windows.h>

#include <string>

#include "core/plan_settings.h"

using WideText = std::basic_string<WCHAR>;

// The field, what is wrong and the range it may hold.
WideText ProblemText(const FieldProblem& problem);
// What the room dialog's plan will hold.
WideText RoomSummaryText(const PlanValues& plan);
// Planks to buy, shortest cut piece, smallest stagger, margin, and whether
// the rules are met or the first one broken.
WideText FiguresText(const SlotsSettings& settings);
// Why "Подобрать" found no offsets.
WideText FitRefusedText(const std::string& reason);

// Text from a dialog's field as core reads it: ASCII kept, anything else a
// byte no number holds.
std::string FieldText(const WideText& text);
WideText ToWide(const std::string& ascii);
