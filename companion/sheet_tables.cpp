/*
 * Lays out a table in columns set side by side over one or more pages, and draws one page at a
 * time. The constructor does the measuring and gives each line a page, column and row; Draw only
 * follows those places. The table must therefore stay unchanged between the two, and Draw's canvas
 * should measure text as the constructor's did. Each heading needs an anchor of its own.
 */
#include "companion/sheet_tables.h"

#include <algorithm>

#include "core/user_text.h"

namespace {

constexpr double kSize = 2.5, kTitleSize = 3.2, kLineHeight = 1.4;
constexpr double kCellGap = 1.5, kColumnGap = 4;
constexpr double kStep = kSize * kLineHeight;
constexpr Colour kBlack{0, 0, 0}, kRule{0.6, 0.6, 0.6};

}  // namespace

TablePages::TablePages(SheetCanvas& canvas, const Table& table)
    : table_(table), widths_(table.headings.size()) {
  for (size_t c = 0; c < widths_.size(); ++c) {
    widths_[c] = canvas.Width(table.headings[c], kSize, true);
    // Cells beyond the last heading are neither measured here nor drawn later.
    for (const TableLine& line : table.lines)
      if (!line.heading && c < line.cells.size())
        widths_[c] = std::max(widths_[c], canvas.Width(line.cells[c], kSize));
  }
  // Needs at least one heading, as the unsigned size would wrap around below zero.
  column_width_ = kCellGap * static_cast<double>(widths_.size() - 1);
  for (double width : widths_) column_width_ += width;
  // A long heading line widens the whole column, not its cells; the extra room falls to the right
  // of the last cell.
  for (const TableLine& line : table.lines)
    if (line.heading)
      column_width_ = std::max(column_width_, canvas.Width(line.cells[0], kSize, true));

  // n columns have n - 1 gaps, so one gap is added to the page's width: for columns of 50 mm, 281
  // / 54 gives 5. A table wider than the page still gets one.
  const double width = kPageBody.right - kPageBody.left;
  const int columns =
      std::max(1, static_cast<int>((width + kColumnGap) / (column_width_ + kColumnGap)));
  // One row is kept for the column headings: without notes, 178.52 mm at 3.5 mm a line holds 51
  // lines, so 50 rows. The minimum of 2 lets a heading and the line after it share a column.
  const double head = kTitleSize * kLineHeight + static_cast<double>(table.notes.size()) * kStep;
  const int rows =
      std::max(2, static_cast<int>((kPageBody.bottom - kPageBody.top - head) / kStep) - 1);
  Place next{0, 0, 0};
  for (size_t i = 0; i < table.lines.size(); ++i, ++next.row) {
    // A heading moves on with the line after it.
    if (next.row == rows || (table.lines[i].heading && next.row == rows - 1))
      next = {0, next.column + 1, 0};
    // Also opens the first page, at the first line.
    if (next.column == columns || pages_.empty()) {
      pages_.emplace_back();
      next.column = 0;
    }
    next.line = i;
    pages_.back().push_back(next);
  }
  // An empty table still has one page, with its title and notes but no column headings.
  if (pages_.empty()) pages_.emplace_back();
}

double TablePages::CellRight(int column, size_t cell) const {
  double x = kPageBody.left + column * (column_width_ + kColumnGap);
  // With cells 10 and 20 mm wide, the first column's right edges are 20 and 41.5 mm from the
  // page's left. Callers subtract the cell's width to get its left edge.
  for (size_t c = 0; c <= cell; ++c) x += widths_[c] + (c > 0 ? kCellGap : 0);
  return x;
}

// page must be below PageCount(); it is not checked.
void TablePages::Draw(SheetCanvas& canvas, size_t page) const {
  canvas.Colour(kBlack);
  double top = kPageBody.top;
  const std::string title = page == 0 ? table_.title : Say("{} (continued)", table_.title);
  canvas.Text(kPageBody.left, top + 0.8 * kTitleSize, kTitleSize, title, Anchor::kStart, true);
  top += kTitleSize * kLineHeight;
  for (const std::string& note : table_.notes) {
    canvas.Text(kPageBody.left, top + 0.8 * kSize, kSize,
                canvas.Fit(note, kPageBody.right - kPageBody.left, kSize));
    top += kStep;
  }
  // Row -1 is the line of column headings, right under the notes.
  const auto baseline = [&](int row) { return top + (row + 1) * kStep + 0.8 * kSize; };
  const std::vector<Place>& places = pages_[page];
  // Places were added in column order, so the last one has the highest column; the last column may
  // be the shortest, so rows is searched for.
  const int columns = places.empty() ? 0 : places.back().column + 1;
  int rows = 0;
  for (const Place& place : places) rows = std::max(rows, place.row + 1);
  for (int column = 0; column < columns; ++column) {
    for (size_t c = 0; c < widths_.size(); ++c) {
      const bool left = table_.anchors[c] == Anchor::kStart;
      canvas.Text(left ? CellRight(column, c) - widths_[c] : CellRight(column, c), baseline(-1),
                  kSize, table_.headings[c], left ? Anchor::kStart : Anchor::kEnd, true);
    }
    if (column == 0) continue;
    // Halfway across the gap to the column on the left.
    const double x = CellRight(column, 0) - widths_[0] - kColumnGap / 2;
    cairo_t* cairo = canvas.cairo();
    canvas.Colour(kRule);
    cairo_set_line_width(cairo, 0.2);
    cairo_move_to(cairo, x, top);
    cairo_line_to(cairo, x, top + (rows + 1) * kStep);
    cairo_stroke(cairo);
    // The next column's headings and the lines below are drawn in the colour left here.
    canvas.Colour(kBlack);
  }
  for (const Place& place : places) {
    const TableLine& line = table_.lines[place.line];
    const double y = baseline(place.row);
    if (line.heading) {
      canvas.Text(CellRight(place.column, 0) - widths_[0], y, kSize, line.cells[0], Anchor::kStart,
                  true);
      continue;
    }
    for (size_t c = 0; c < line.cells.size() && c < widths_.size(); ++c) {
      if (line.cells[c].empty()) continue;
      const bool left = table_.anchors[c] == Anchor::kStart;
      canvas.Text(left ? CellRight(place.column, c) - widths_[c] : CellRight(place.column, c), y,
                  kSize, line.cells[c], table_.anchors[c]);
    }
  }
}
