// CGame is Tessavo's floor plan on top of the CDirect frame: the room and plank
// dimensions, the row slots with their starting offsets, the view that places
// the plan on screen, and the handlers that draw, move, zoom, save, load and
// export it. Every handler that changes the plan or the view ends with Render.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/plan_values.h"
#include "core/row_layout.h"
#include "frame/direct.h"
#include "frame/palette.h"
#include "plan/screen_mapping.h"

class CGame : public CDirect {
 public:
  CGame();

  void Render() override;
  void OnLButtonDown(WPARAM wParam, LPARAM lParam) override;
  void OnLButtonUp(WPARAM wParam, LPARAM lParam) override;
  void OnRButtonDown(WPARAM wParam, LPARAM lParam) override;
  void OnRButtonUp(WPARAM wParam, LPARAM lParam) override;
  void OnMouseWheel(WPARAM wParam, LPARAM lParam) override;
  void OnMouseMove(WPARAM wParam, LPARAM lParam) override;
  void OnKeyUp(WPARAM wParam, LPARAM lParam) override;
  void OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  void OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnGetMinMaxInfo(WPARAM wParam, LPARAM lParam) override;
  void OnSize(WPARAM wParam, LPARAM lParam) override;

  // Plan drawing, in model coordinates, into g_target.
  void DrawLine(PenObject* pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  void DrawNumber(BrushObject* brush, int32_t x, int32_t y, int32_t value);
  void DrawVerticalNumber(BrushObject* brush, int32_t x, int32_t y, int32_t value);
  void DrawRows();
  void DrawRoom();
  void DrawInfo();

  void SavePlan();
  void LoadPlan();
  // The plan's dimensions, offsets and view as the plan file holds them.
  PlanValues CurrentPlan() const;
  void ApplyPlan(PlanValues plan);
  void ExportImage();
  // The settings dialogs: each replaces the plan on "ОК" and draws it.
  void EditRoom();
  void EditPlank();
  void EditSlots();
  // Takes a plan from a settings dialog; a room that no longer lies in the
  // window is shown whole.
  void ApplySettings(PlanValues plan);
  // Draws the rows and the room into a picture of the room at the current scale
  // and writes it as "123.bmp"; the view and the target are as before afterwards.
  bool WriteImage();
  int LookupEncoder(const WCHAR* mime_type, CLSID* clsid);

  // Model-to-screen mapping: shift + x * scale truncated toward zero; nothing
  // when the point cannot be placed in 32 bits (a vanishing, huge or non-finite scale).
  std::optional<int32_t> MapX(int32_t x) const { return MapToScreen(x, scale, shift_X); }
  std::optional<int32_t> MapY(int32_t y) const { return MapToScreen(y, scale, shift_Y); }

  // Room for any text the frame formats: the longest, the panel's area line,
  // is 44 units and the terminator; wsprintfW itself would write up to 1024.
  static constexpr int kTextBufferUnits = 255;
  WCHAR text_buffer[kTextBufferUnits];
  bool dragging_room;
  bool dragging_row;
  POINT cursor;
  POINT last_cursor;
  int32_t shift_X;
  int32_t shift_Y;
  int32_t drag_row;
  int32_t room_height;
  int32_t room_width;
  int32_t plank_height;
  int32_t plank_width;
  std::vector<int32_t> row_offsets;
  int32_t row_count;
  double scale;
  int32_t shortest_carried = 0;  // the plan's offcut rule, kept for the layout and a save

 private:
  // Down the page when `format` says so; across when it is null.
  void DrawText(BrushObject* brush, int32_t x, int32_t y, int32_t value,
                Gdiplus::GpStringFormat* format);
  // The joints first to end - 1 of a row, each a line across it and its plank's number.
  void DrawJoints(const LaidRow& row, int64_t first, int64_t end, int64_t number_below);
  // Whether every joint and label from `first` to `end` (not empty) fits and maps.
  bool JointsMapInRange(const LaidRow& row, int64_t first, int64_t end, int64_t number_below) const;
  void ConfirmClose();
  // Escape was pressed in this window: the release that a dialog or box
  // closed by the press leaves to the window asks nothing.
  bool escape_pressed = false;
};
