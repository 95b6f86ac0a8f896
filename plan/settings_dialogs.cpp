// The settings dialogs "Комната", "Доска" and "Кол-во шагов": each moves the
// plan's values into its fields, reads them back on "ОК" through the plan
// code, and keeps the dialog open with the field at fault when it refuses
// them. Nothing changes until "ОК".
#include <vector>

#include "core/plan_settings.h"
#include "core/plan_view.h"
#include "frame/wide_text.h"
#include "plan/game.h"
#include "plan/settings_texts.h"
#include "resources/tessavo_ids.h"

namespace {

// The default rules of the slots dialog, which the plan file does not keep.
constexpr int64_t kDefaultMinPiece = 300;
constexpr int64_t kDefaultMinStagger = 300;
// Room for the offsets of every slot a plan may have.
constexpr int kFieldUnits = 1 << 20;

int ControlOf(SettingsField field) {
  switch (field) {
    case SettingsField::kRoomWidth:
      return IDC_ROOM_WIDTH;
    case SettingsField::kRoomHeight:
      return IDC_ROOM_HEIGHT;
    case SettingsField::kGap:
      return IDC_ROOM_GAP;
    case SettingsField::kPlankWidth:
      return IDC_PLANK_WIDTH;
    case SettingsField::kPlankLength:
      return IDC_PLANK_LENGTH;
    case SettingsField::kSlots:
      return IDC_SLOT_COUNT;
    case SettingsField::kOffsets:
      return IDC_SLOT_OFFSETS;
    case SettingsField::kMinPiece:
      return IDC_MIN_PIECE;
    case SettingsField::kMinStagger:
      return IDC_MIN_STAGGER;
    case SettingsField::kShortestCarried:
      return IDC_SHORTEST_CARRIED;
  }
  return 0;
}

std::string ReadField(HWND dialog, int id) {
  // Every keystroke reads every field: the buffer is made once, not each time.
  static std::vector<WCHAR> text(kFieldUnits);
  const UINT length = GetDlgItemTextW(dialog, id, text.data(), kFieldUnits);
  // A field that fills the buffer holds more than any plan: it reads as no number.
  if (length + 1 >= static_cast<UINT>(kFieldUnits)) return "\x7f";
  return FieldText(WideText(text.data(), length));
}

void WriteField(HWND dialog, int id, const std::string& ascii) {
  SetDlgItemTextW(dialog, id, ToWide(ascii).c_str());
}

void WriteLine(HWND dialog, int id, const WideText& text) {
  SetDlgItemTextW(dialog, id, text.c_str());
}

// The box names the field and its range; the focus goes back to the field
// with its text selected, so that typing replaces it.
void Refuse(HWND dialog, const FieldProblem& problem) {
  MessageBoxW(dialog, ProblemText(problem).c_str(), WIDE("Неверное значение"), MB_OK);
  SendMessageA(dialog, WM_NEXTDLGCTL,
               reinterpret_cast<WPARAM>(GetDlgItem(dialog, ControlOf(problem.field))), TRUE);
}

// What one dialog reads from its fields and what it shows of them.
struct SettingsDialog {
  CGame* game = nullptr;
  void (*fill)(HWND dialog, const CGame& game) = nullptr;
  // The plan the fields make, or what is wrong with them.
  SettingsResult<PlanValues> (*read)(HWND dialog, const CGame& game) = nullptr;
  // After every edit: the dialog's line of what the fields make.
  void (*show)(HWND dialog, const CGame& game) = nullptr;
};

// The dialog the procedure serves: one is open at a time, as each is modal.
SettingsDialog* open_dialog = nullptr;

INT_PTR CALLBACK SettingsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void FillRoom(HWND dialog, const CGame& game) {
  WriteField(dialog, IDC_ROOM_WIDTH, std::to_string(game.room_width));
  WriteField(dialog, IDC_ROOM_HEIGHT, std::to_string(game.room_height));
  WriteField(dialog, IDC_ROOM_GAP, "0");
}

SettingsResult<PlanValues> ReadRoom(HWND dialog, const CGame& game) {
  return ApplyRoom(game.CurrentPlan(), {.width = ReadField(dialog, IDC_ROOM_WIDTH),
                                        .height = ReadField(dialog, IDC_ROOM_HEIGHT),
                                        .gap = ReadField(dialog, IDC_ROOM_GAP)});
}

void ShowRoom(HWND dialog, const CGame& game) {
  const SettingsResult<PlanValues> read = ReadRoom(dialog, game);
  if (const auto* problem = std::get_if<FieldProblem>(&read)) {
    WriteLine(dialog, IDC_ROOM_SUMMARY, ProblemText(*problem));
  } else {
    WriteLine(dialog, IDC_ROOM_SUMMARY, RoomSummaryText(std::get<PlanValues>(read)));
  }
}

void FillPlank(HWND dialog, const CGame& game) {
  WriteField(dialog, IDC_PLANK_WIDTH, std::to_string(game.plank_width));
  WriteField(dialog, IDC_PLANK_LENGTH, std::to_string(game.plank_height));
}

SettingsResult<PlanValues> ReadPlank(HWND dialog, const CGame& game) {
  return ApplyPlank(game.CurrentPlan(), {.width = ReadField(dialog, IDC_PLANK_WIDTH),
                                         .length = ReadField(dialog, IDC_PLANK_LENGTH)});
}

void FillSlots(HWND dialog, const CGame& game) {
  WriteField(dialog, IDC_SLOT_COUNT, std::to_string(game.row_count));
  WriteField(dialog, IDC_SLOT_OFFSETS, OffsetsText(game.row_offsets));
  WriteField(dialog, IDC_MIN_PIECE, std::to_string(kDefaultMinPiece));
  WriteField(dialog, IDC_MIN_STAGGER, std::to_string(kDefaultMinStagger));
  WriteField(dialog, IDC_SHORTEST_CARRIED, std::to_string(game.shortest_carried));
}

SettingsResult<SlotsSettings> ReadSlotSettings(HWND dialog, const CGame& game) {
  return ApplySlots(game.CurrentPlan(),
                    {.slot_count = ReadField(dialog, IDC_SLOT_COUNT),
                     .offsets = ReadField(dialog, IDC_SLOT_OFFSETS),
                     .min_piece = ReadField(dialog, IDC_MIN_PIECE),
                     .min_stagger = ReadField(dialog, IDC_MIN_STAGGER),
                     .shortest_carried = ReadField(dialog, IDC_SHORTEST_CARRIED)});
}

SettingsResult<PlanValues> ReadSlots(HWND dialog, const CGame& game) {
  SettingsResult<SlotsSettings> read = ReadSlotSettings(dialog, game);
  if (auto* problem = std::get_if<FieldProblem>(&read)) return *problem;
  return std::move(std::get<SlotsSettings>(read).plan);
}

void ShowSlots(HWND dialog, const CGame& game) {
  const SettingsResult<SlotsSettings> read = ReadSlotSettings(dialog, game);
  if (const auto* problem = std::get_if<FieldProblem>(&read)) {
    WriteLine(dialog, IDC_SLOT_FIGURES, ProblemText(*problem));
  } else {
    WriteLine(dialog, IDC_SLOT_FIGURES, FiguresText(std::get<SlotsSettings>(read)));
  }
}

// "Подобрать": the best offsets for the count and rules in the fields.
void FitOffsetsField(HWND dialog, const CGame& game) {
  const SettingsResult<SlotsSettings> read = ReadSlotSettings(dialog, game);
  if (const auto* problem = std::get_if<FieldProblem>(&read)) {
    Refuse(dialog, *problem);
    return;
  }
  const FitOutcome fitted = FitSlots(std::get<SlotsSettings>(read));
  if (const auto* reason = std::get_if<std::string>(&fitted)) {
    WriteLine(dialog, IDC_SLOT_FIGURES, FitRefusedText(*reason));
    return;
  }
  const PlanValues& best = std::get<PlanValues>(fitted);
  WriteField(dialog, IDC_SLOT_OFFSETS, OffsetsText(best.row_offsets));
  WriteField(dialog, IDC_SHORTEST_CARRIED, std::to_string(best.shortest_carried));
}

void Accept(HWND dialog, SettingsDialog& settings) {
  SettingsResult<PlanValues> read = settings.read(dialog, *settings.game);
  if (const auto* problem = std::get_if<FieldProblem>(&read)) {
    Refuse(dialog, *problem);
    return;
  }
  settings.game->ApplySettings(std::move(std::get<PlanValues>(read)));
  EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK SettingsProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  SettingsDialog* settings = open_dialog;
  switch (message) {
    case WM_INITDIALOG:
      settings = open_dialog = reinterpret_cast<SettingsDialog*>(lParam);
      settings->fill(dialog, *settings->game);
      if (settings->show) settings->show(dialog, *settings->game);
      return TRUE;  // the first field takes the focus
    case WM_COMMAND:
      if (!settings) return FALSE;
      if (HIWORD(wParam) == EN_CHANGE) {
        if (settings->show) settings->show(dialog, *settings->game);
        return TRUE;
      }
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          Accept(dialog, *settings);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        case IDC_FIT:
          FitOffsetsField(dialog, *settings->game);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

void ShowSettings(SettingsDialog settings, int resource) {
  DialogBoxParamW(g_instance, MAKEINTRESOURCEW(resource), g_mainWindow, SettingsProcedure,
                  reinterpret_cast<LPARAM>(&settings));
  open_dialog = nullptr;
}

}  // namespace

void CGame::EditRoom() { ShowSettings({this, FillRoom, ReadRoom, ShowRoom}, IDD_ROOM); }

void CGame::EditPlank() { ShowSettings({this, FillPlank, ReadPlank, nullptr}, IDD_PLANK); }

void CGame::EditSlots() { ShowSettings({this, FillSlots, ReadSlots, ShowSlots}, IDD_SLOTS); }

void CGame::ApplySettings(PlanValues plan) {
  const ClientSize client{static_cast<double>(g_clientWidth), static_cast<double>(g_clientHeight)};
  if (!RoomLiesInView(plan, client)) plan = WithRoomInView(std::move(plan), client);
  ApplyPlan(std::move(plan));
  Render();
}
