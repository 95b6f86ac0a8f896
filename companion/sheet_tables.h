// The sheet's tables: lines in columns of cells, as many columns of lines as a
// page holds side by side and as many pages as the lines need. Nothing is
// left out; a heading line never ends a column.
#pragma once

#include <string>
#include <vector>

#include "companion/sheet_canvas.h"

struct TableLine {
  bool heading = false;  // one bold text across the column, as "slot 2"
  std::vector<std::string> cells;
};

struct Table {
  std::string title;
  std::vector<std::string> notes;  // lines under the title
  std::vector<std::string> headings;
  std::vector<Anchor> anchors;  // where each cell's text stands in its cell
  std::vector<TableLine> lines{};
};

class TablePages {
 public:
  // Measures every cell with the canvas's fonts; the table must outlive this.
  TablePages(SheetCanvas& canvas, const Table& table);
  size_t PageCount() const { return pages_.size(); }
  void Draw(SheetCanvas& canvas, size_t page) const;

 private:
  struct Place {
    size_t line;
    int column;
    int row;
  };
  double CellRight(int column, size_t cell) const;

  const Table& table_;
  std::vector<double> widths_;
  double column_width_ = 0;
  std::vector<std::vector<Place>> pages_;
};
