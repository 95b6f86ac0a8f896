/*
 * Turns the results of the settings checks into the Russian lines the dialogs show, and converts
 * text between the dialogs' UTF-16 and the plan code's ASCII. Numbers and ASCII reasons pass
 * through ToWide before they join the wide literals. A refused field becomes one message built
 * from its name, the complaint and its range, while accepted slots get a fresh report whose
 * figures end in a verdict on the rules. Nothing here keeps state between calls.
 */
#include "plan/settings_texts.h"

#include "core/plan_limits.h"
#include "frame/wide_text.h"

namespace {

WideText Number(int64_t value) { return ToWide(std::to_string(value)); }

// Tests whether a value is present, not whether it is nonzero: a held 0 prints as 0.
WideText OrNone(const std::optional<int64_t>& value) {
  return value ? Number(*value) : WideText(WIDE("нет"));
}

const WCHAR* FieldName(SettingsField field) {
  switch (field) {
    case SettingsField::kRoomWidth:
      return WIDE("Ширина комнаты");
    case SettingsField::kRoomHeight:
      return WIDE("Высота комнаты");
    case SettingsField::kGap:
      return WIDE("Зазор у каждой стены");
    case SettingsField::kPlankWidth:
      return WIDE("Ширина доски");
    case SettingsField::kPlankLength:
      return WIDE("Длина доски");
    case SettingsField::kSlots:
      return WIDE("Число слотов");
    case SettingsField::kOffsets:
      return WIDE("Смещения слотов");
    case SettingsField::kMinPiece:
      return WIDE("Кратчайший отрезок");
    case SettingsField::kMinStagger:
      return WIDE("Ближайшие стыки");
    case SettingsField::kShortestCarried:
      return WIDE("Кратчайший обрезок для следующего ряда");
  }
  // Reached only by a value outside the enumerators; the message then starts at its colon.
  return WIDE("");
}

const WCHAR* Complaint(FieldProblem::Kind kind) {
  switch (kind) {
    case FieldProblem::Kind::kEmpty:
      return WIDE("поле пустое");
    case FieldProblem::Kind::kNotWhole:
      return WIDE("нужно целое число");
    case FieldProblem::Kind::kOutOfRange:
      return WIDE("число вне допустимого диапазона");
    case FieldProblem::Kind::kPlanTooLarge:
      return WIDE("с таким значением план слишком велик, чтобы его нарисовать");
  }
  return WIDE("");
}

// The first broken rule, with the numbers the report gives.
WideText BrokenRule(const Violation& v, const SlotsSettings& settings) {
  const LayingRules& rules = settings.rules;
  switch (v.rule) {
    case Violation::Rule::kMinPiece:
      return WIDE("нарушено: в ряду ") + Number(v.row) + WIDE(" отрезок ") + Number(v.value) +
             WIDE(" короче ") + Number(rules.min_piece);
    case Violation::Rule::kMinStagger:
      // The row stored is the first of the pair, so row 3 prints as rows 3 and 4; the two-apart
      // rule below prints 3 and 5.
      return WIDE("нарушено: стыки рядов ") + Number(v.row) + WIDE(" и ") + Number(v.row + 1) +
             WIDE(" в ") + Number(v.value) + WIDE(" мм, ближе ") + Number(rules.min_stagger);
    case Violation::Rule::kMinLastRow:
      return WIDE("нарушено: последний ряд ") + Number(v.row) + WIDE(" шириной ") +
             Number(v.value) + WIDE(", уже ") + Number(rules.min_last_row);
    case Violation::Rule::kOffsetRange:
      return WIDE("нарушено: смещение ряда ") + Number(v.row) + WIDE(" ") + Number(v.value) +
             WIDE(" вне 0 … ") + Number(settings.plan.plank_height);
    case Violation::Rule::kMinTwoApart:
      return WIDE("нарушено: стыки рядов ") + Number(v.row) + WIDE(" и ") + Number(v.row + 2) +
             WIDE(" в ") + Number(v.value) + WIDE(" мм");
  }
  return {};
}

}  // namespace

WideText ProblemText(const FieldProblem& problem) {
  WideText text = FieldName(problem.field);
  text += WIDE(": ");
  text += Complaint(problem.kind);
  // The offsets field holds a list, so its range is stated for each number and the separators are
  // added at the end. A gap left empty with range 0 to 50 reads "Зазор у каждой стены: поле
  // пустое. Допустимо целое число от 0 до 50."
  text += problem.field == SettingsField::kOffsets ? WIDE(". Каждое смещение — целое число от ")
                                                   : WIDE(". Допустимо целое число от ");
  text += Number(problem.range.min) + WIDE(" до ") + Number(problem.range.max);
  if (problem.field == SettingsField::kOffsets) text += WIDE(", через пробел или запятую");
  return text + WIDE(".");
}

WideText RoomSummaryText(const PlanValues& plan) {
  return WIDE("В плане будет комната ") + Number(plan.room_width) + WIDE(" x ") +
         Number(plan.room_height) + WIDE(" мм.");
}

WideText FiguresText(const SlotsSettings& settings) {
  const PlanReport report = ReportPlan(settings.plan, settings.rules);
  WideText text = WIDE("Купить досок: ") + Number(report.planks_to_buy) +
                  WIDE("; кратчайший отрезок: ") + OrNone(report.shortest_piece) +
                  WIDE("; наименьший разбег стыков: ") + OrNone(report.smallest_stagger) +
                  WIDE("; запас: ") + OrNone(report.margin) + WIDE("; ");
  // This test must come first, as front() on an empty list is undefined.
  if (report.violations.empty()) return text + WIDE("правила соблюдены.");
  return text + BrokenRule(report.violations.front(), settings) + WIDE(".");
}

WideText FitRefusedText(const std::string& reason) {
  return WIDE("Подбор не выполнен: ") + ToWide(reason) + WIDE(".");
}

std::string FieldText(const WideText& text) {
  std::string ascii;
  // One byte per code unit, so a foreign character is never dropped: "1м2" becomes 1, 0x7F, 2 and
  // cannot pass for 12.
  for (WCHAR c : text) ascii += c < 0x80 ? static_cast<char>(c) : '\x7f';
  return ascii;
}

// Widens byte by byte without decoding, so the input must be ASCII; UTF-8 Cyrillic would come out
// garbled.
WideText ToWide(const std::string& ascii) { return WideText(ascii.begin(), ascii.end()); }
