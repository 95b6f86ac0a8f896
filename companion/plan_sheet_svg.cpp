// The Windows build's sheet: Debian has no cairo for mingw, so this build
// writes the plan's first page alone, as SVG written by hand.
#include "companion/columns.h"
#include "companion/plan_io.h"
#include "companion/plan_sheet.h"
#include "companion/sheet_figures.h"
#include "core/user_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// The page and its parts, in millimetres: the room on the left, the figures,
// the legend and the cut list on the right, the plan's sizes in the corner.
constexpr double kPageWidth = 297, kPageHeight = 210, kMargin = 10;
constexpr double kDrawingLeft = kMargin, kDrawingTop = 15;  // row labels above
constexpr double kDrawingWidth = 165, kDrawingHeight = kPageHeight - kMargin - kDrawingTop;
constexpr double kPanelLeft = 182, kPanelWidth = kPageWidth - kMargin - kPanelLeft;

// Text sizes: nothing prints below 2 mm. Widths are estimated from the size,
// generously for the wide digits of common sans-serif fonts, so that labels
// placed apart never touch.
constexpr double kSmall = 2.5, kHeading = 3.2, kFigure = 5;
constexpr double kCharWidth = 0.64, kBoldCharWidth = 0.7;
constexpr double kLineHeight = 1.4;  // of the text size
constexpr double kLabelGap = 1;

// A cut piece shorter than this on paper is still drawn this tall, to be seen.
constexpr double kSmallestMark = 2;

constexpr char kWood[] = "#f3e5c8", kSeam[] = "#a07c4a", kJoint[] = "#4a3a26";
constexpr char kShortFill[] = "#ff9a1f", kShortEdge[] = "#c62828", kClose[] = "#1565c0";

enum class Anchor { kStart, kMiddle, kEnd };

// Numbers as SVG reads them, whatever the locale.
std::string Num(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, std::round(value * 100) / 100,
                                    std::chars_format::fixed, 2);
  std::string out(text, result.ptr);
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string Str(int64_t value) { return std::to_string(value); }

// The code point at text[i] and its length in bytes; nothing for bytes that
// are not UTF-8 or for a character XML does not allow.
std::optional<char32_t> DecodeAt(const std::string& text, size_t i, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  length = 1;
  if (lead < 0x80) {
    if (lead < 0x20 && lead != '\t') return std::nullopt;
    return lead;
  }
  const size_t n = lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : lead >> 3 == 30 ? 4 : 0;
  if (n == 0 || i + n > text.size()) return std::nullopt;
  char32_t code = lead & (0x7f >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return std::nullopt;
    code = code << 6 | (byte(i + k) & 0x3f);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[n] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) ||
      code == 0xfffe || code == 0xffff)
    return std::nullopt;
  length = n;
  return code;
}

// Character data: markup escaped, anything that would make the sheet
// ill-formed (a file name may hold any bytes) replaced by U+FFFD.
std::string Escape(const std::string& text) {
  std::string out;
  for (size_t i = 0, length = 1; i < text.size(); i += length) {
    const std::optional<char32_t> code = DecodeAt(text, i, length);
    if (!code) {
      out += "\xef\xbf\xbd";
    } else if (*code == '&') {
      out += "&amp;";
    } else if (*code == '<') {
      out += "&lt;";
    } else if (*code == '>') {
      out += "&gt;";
    } else {
      out.append(text, i, length);
    }
  }
  return out;
}

double WidthOf(size_t characters, double size, bool bold) {
  return static_cast<double>(characters) * size * (bold ? kBoldCharWidth : kCharWidth);
}

double TextWidth(const std::string& text, double size, bool bold = false) {
  return WidthOf(Characters(text), size, bold);
}

// The text, cut short with an ellipsis where it would be wider than width.
// One pass: the offsets of a plan of many slots make a line of megabytes.
std::string Fit(const std::string& text, double width, double size, bool bold = false) {
  if (TextWidth(text, size, bold) <= width) return text;
  size_t end = 0, characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
    if (WidthOf(characters + 1, size, bold) > width) break;  // the ellipsis would not fit
    end = i;
    ++characters;
  }
  return text.substr(0, end) + "\u2026";
}

void Text(std::string& out, double x, double y, double size, const std::string& text,
          Anchor anchor = Anchor::kStart, bool bold = false, const char* kind = nullptr) {
  out += "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" font-size=\"" + Num(size) + "\"";
  if (anchor == Anchor::kMiddle) out += " text-anchor=\"middle\"";
  if (anchor == Anchor::kEnd) out += " text-anchor=\"end\"";
  if (bold) out += " font-weight=\"bold\"";
  if (kind) out += std::string(" class=\"") + kind + "\"";
  out += ">" + Escape(text) + "</text>\n";
}

// The smallest of 1, 2, 2.5 and 5 times a power of ten, as in 1:N, that
// fits the room into the drawing's area: a scale a ruler can read.
double PaperScale(int64_t room_width, int64_t room_height) {
  const double needed = std::max({room_width / kDrawingWidth, room_height / kDrawingHeight, 1.0});
  for (double decade = 1;; decade *= 10) {
    for (double step : {1.0, 2.0, 2.5, 5.0})
      if (step * decade >= needed) return step * decade;
  }
}

class Sheet {
 public:
  Sheet(const std::string& name, const PlanValues& plan, const PlanReport& report,
        const std::vector<SlotCuts>& cuts, const LayingRules& rules)
      : name_(name == "-" ? Say("standard input") : name),
        plan_(plan),
        report_(report),
        cuts_(cuts),
        rules_(rules),
        room_width_(std::max<int64_t>(plan.room_width, 0)),
        room_height_(std::max<int64_t>(plan.room_height, 0)),
        scale_(PaperScale(room_width_, room_height_)) {}

  std::string Svg() {
    out_ =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"297mm\" "
        "height=\"210mm\" viewBox=\"0 0 297 210\" font-family=\"sans-serif\" fill=\"black\">\n";
    out_ += "<title>" + Escape("Tessavo floor plan: " + name_) + "</title>\n";
    out_ += "<rect width=\"297\" height=\"210\" fill=\"white\"/>\n";
    Rows();
    Joints();
    CloseJoints();
    ShortPieces();
    Room();
    RowLabels();
    PlankNumbers();
    double top = Figures(kMargin);
    top = Legend(top + 2);
    CutTable(top + 2, SizesBlock());
    return out_ + "</svg>\n";
  }

 private:
  double X(int64_t x) const { return kDrawingLeft + static_cast<double>(x) / scale_; }
  double Y(int64_t y) const { return kDrawingTop + static_cast<double>(y) / scale_; }
  double Paper(int64_t length) const { return static_cast<double>(length) / scale_; }
  // Lines thin enough to leave the narrowest rows and shortest planks visible.
  double SeamWidth() const { return std::min(0.15, Paper(plan_.plank_width) / 10); }
  double JointWidth() const { return std::min(0.25, Paper(plan_.plank_height) / 10); }

  void Rows() {
    out_ += "<g fill=\"" + std::string(kWood) + "\" stroke=\"" + kSeam + "\" stroke-width=\"" +
            Num(SeamWidth()) + "\">\n";
    for (const FloorRow& row : report_.rows) {
      out_ += "<rect class=\"row\" x=\"" + Num(X(row.laid.left)) + "\" y=\"" + Num(Y(0)) +
              "\" width=\"" + Num(Paper(row.width)) + "\" height=\"" + Num(Paper(room_height_)) +
              "\"/>\n";
    }
    out_ += "</g>\n";
  }

  void Joints() {
    std::string path;
    for (const FloorRow& row : report_.rows) {
      for (int64_t k = row.laid.FirstJointInside(); k < row.laid.planks; ++k)
        path += "M" + Num(X(row.laid.left)) + " " + Num(Y(row.laid.Joint(k))) + "h" +
                Num(Paper(row.width));
    }
    if (path.empty()) return;
    out_ += "<path class=\"joints\" fill=\"none\" stroke=\"" + std::string(kJoint) +
            "\" stroke-width=\"" + Num(JointWidth()) + "\" d=\"" + path + "\"/>\n";
  }

  bool IsShort(int64_t piece) const {
    return IsCutPiece(piece, plan_.plank_height) && piece < rules_.min_piece;
  }

  void ShortMark(const FloorRow& row, int64_t top, int64_t bottom, int64_t piece) {
    const double height = std::max(Paper(bottom - top), kSmallestMark);
    const double y = top == 0 ? Y(0) : Y(room_height_) - height;
    out_ += "<rect class=\"short\" x=\"" + Num(X(row.laid.left)) + "\" y=\"" + Num(y) +
            "\" width=\"" + Num(Paper(row.width)) + "\" height=\"" + Num(height) +
            "\"><title>row " + Str(row.laid.index) + ": cut piece " + Str(piece) +
            "</title></rect>\n";
  }

  // The first piece lies against the near wall, the last against the far one.
  void ShortPieces() {
    out_ += "<g fill=\"" + std::string(kShortFill) + "\" stroke=\"" + kShortEdge +
            "\" stroke-width=\"" + Num(SeamWidth()) + "\">\n";
    for (const FloorRow& row : report_.rows) {
      const LaidRow& laid = row.laid;
      if (IsShort(laid.FirstPiece()))
        ShortMark(row, 0, std::min(laid.start, room_height_), laid.FirstPiece());
      if (IsShort(laid.LastPiece())) {
        const int64_t last_joint =
            laid.planks > 0 ? std::max<int64_t>(laid.Joint(laid.planks - 1), 0) : 0;
        ShortMark(row, std::min(last_joint, room_height_), room_height_, laid.LastPiece());
      }
    }
    out_ += "</g>\n";
  }

  // Each end joint closer than the minimum to a joint of a neighbouring row.
  void CloseJoints() {
    out_ += "<g stroke=\"" + std::string(kClose) + "\" stroke-width=\"" + Num(JointWidth() * 2.4) +
            "\">\n";
    const std::vector<FloorRow>& rows = report_.rows;
    for (size_t i = 0; i < rows.size(); ++i) {
      const LaidRow& laid = rows[i].laid;
      for (int64_t k = laid.FirstJointInside(); k < laid.planks; ++k) {
        const int64_t y = laid.Joint(k);
        std::optional<int64_t> closest, neighbour;
        for (size_t j : {i - 1, i + 1}) {
          if (j >= rows.size()) continue;  // i - 1 wraps around for the first row
          const std::optional<int64_t> distance = DistanceToJointInside(rows[j].laid, y);
          if (distance && (!closest || *distance < *closest)) {
            closest = distance;
            neighbour = rows[j].laid.index;
          }
        }
        if (!closest || *closest >= rules_.min_stagger) continue;
        out_ += "<line class=\"close\" x1=\"" + Num(X(laid.left)) + "\" y1=\"" + Num(Y(y)) +
                "\" x2=\"" + Num(X(laid.left) + Paper(rows[i].width)) + "\" y2=\"" + Num(Y(y)) +
                "\"><title>row " + Str(laid.index) + ": end joint at " + Str(y) + ", " +
                Str(*closest) + " from one of row " + Str(*neighbour) + "</title></line>\n";
      }
    }
    out_ += "</g>\n";
  }

  void Room() {
    out_ += "<rect class=\"room\" x=\"" + Num(X(0)) + "\" y=\"" + Num(Y(0)) + "\" width=\"" +
            Num(Paper(room_width_)) + "\" height=\"" + Num(Paper(room_height_)) +
            "\" fill=\"none\" stroke=\"black\" stroke-width=\"0.4\"/>\n";
  }

  // Above the room, every nth row: n is 1, 2 or 5 times a power of ten, the
  // fewest rows between labels that keeps them apart.
  int64_t RowLabelEvery() const {
    const double widest = TextWidth(Str(report_.rows.back().laid.index), kSmall) + kLabelGap;
    for (int64_t decade = 1;; decade *= 10) {
      for (int64_t step : {1, 2, 5})
        if (static_cast<double>(step * decade) * Paper(plan_.plank_width) >= widest)
          return step * decade;
    }
  }

  void RowLabels() {
    if (report_.rows.empty()) return;
    const int64_t every = RowLabelEvery();
    std::optional<double> taken_to;  // the right end of the last label
    for (const FloorRow& row : report_.rows) {
      if (row.laid.index % every != 0) continue;
      const std::string label = Str(row.laid.index);
      const double centre = X(row.laid.left) + Paper(row.width) / 2;
      const double half = TextWidth(label, kSmall) / 2;
      if (taken_to && centre - half < *taken_to + kLabelGap) continue;
      Text(out_, centre, kDrawingTop - 1.2, kSmall, label, Anchor::kMiddle, false, "row-label");
      taken_to = centre + half;
    }
  }

  // In the middle of each plank's part on the floor, where the part has room.
  void PlankNumbers() {
    for (const FloorRow& row : report_.rows) {
      const LaidRow& laid = row.laid;
      for (int64_t k = 0; k < laid.planks; ++k) {
        const int64_t top = std::max<int64_t>(laid.Joint(k), 0);
        const int64_t bottom = std::min(laid.Joint(k + 1), room_height_);
        const std::string number = Str(laid.first_plank + k);
        if (Paper(bottom - top) < kSmall * kLineHeight ||
            Paper(row.width) < TextWidth(number, kSmall) + kLabelGap)
          continue;
        const double middle = (Y(top) + Y(bottom)) / 2;
        Text(out_, X(laid.left) + Paper(row.width) / 2, middle + 0.3 * kSmall, kSmall, number,
             Anchor::kMiddle, false, "plank");
      }
    }
  }

  // A line of the panel from top; returns the top of the next.
  double PanelLine(double top, double size, const std::string& text, bool bold = false,
                   double indent = 0) {
    Text(out_, kPanelLeft + indent, top + 0.8 * size, size,
         Fit(text, kPanelWidth - indent, size, bold), Anchor::kStart, bold);
    return top + size * kLineHeight;
  }

  double Figures(double top) {
    const std::vector<std::string> figures = SheetFigures(plan_, report_);
    top = PanelLine(top, kFigure, figures.front(), true);
    for (size_t i = 1; i < figures.size(); ++i) top = PanelLine(top, kSmall, figures[i]);
    return top;
  }

  double Legend(double top) {
    const double swatch = 4, indent = swatch + 2, middle = top + kSmall / 2;
    out_ += "<rect x=\"" + Num(kPanelLeft) + "\" y=\"" + Num(middle - 1) + "\" width=\"" +
            Num(swatch) + "\" height=\"2\" fill=\"" + kShortFill + "\" stroke=\"" + kShortEdge +
            "\" stroke-width=\"0.15\"/>\n";
    top = PanelLine(top, kSmall, Say("cut piece shorter than {}", rules_.min_piece), false, indent);
    const double next_middle = top + kSmall / 2;
    out_ += "<line x1=\"" + Num(kPanelLeft) + "\" y1=\"" + Num(next_middle) + "\" x2=\"" +
            Num(kPanelLeft + swatch) + "\" y2=\"" + Num(next_middle) + "\" stroke=\"" + kClose +
            "\" stroke-width=\"0.6\"/>\n";
    top =
        PanelLine(top, kSmall, Say("end joint closer than {} to a neighbour's", rules_.min_stagger),
                  false, indent);
    return PanelLine(top, kSmall, Say("numbers: rows above the room, planks (per slot) on them"));
  }

  // The plan's sizes, boxed in the page's bottom right corner; returns its top.
  double SizesBlock() {
    const std::vector<std::string> lines = SheetSizes(plan_, rules_, scale_);
    const double pad = 1.5;
    const double height = kHeading * kLineHeight + 4 * kSmall * kLineHeight + pad;
    const double top = kPageHeight - kMargin - height;
    out_ += "<rect x=\"" + Num(kPanelLeft) + "\" y=\"" + Num(top) + "\" width=\"" +
            Num(kPanelWidth) + "\" height=\"" + Num(height) +
            "\" fill=\"none\" stroke=\"black\" stroke-width=\"0.3\"/>\n";
    double line = top + pad;
    const double inner = kPanelWidth - 2 * pad;
    Text(out_, kPanelLeft + pad, line + 0.8 * kHeading, kHeading,
         Fit(Say("Tessavo floor plan: {}", name_), inner, kHeading, true), Anchor::kStart, true);
    line += kHeading * kLineHeight;
    for (const std::string& text : lines) {
      Text(out_, kPanelLeft + pad, line + 0.8 * kSmall, kSmall, Fit(text, inner, kSmall));
      line += kSmall * kLineHeight;
    }
    return top;
  }

  // One line of the cut list: a slot's heading, or four cells: row, plank,
  // piece (or "spare" for what is left over) and what goes on.
  struct CutLine {
    std::optional<int64_t> slot;
    std::string cells[4];
  };

  std::vector<CutLine> CutLines() const {
    const auto plank = [](int64_t number) { return number == 0 ? Say("extra") : Str(number); };
    std::vector<CutLine> lines;
    for (const SlotCuts& slot : cuts_) {
      lines.push_back({slot.slot, {}});
      for (const CutPiece& piece : slot.pieces) {
        lines.push_back({std::nullopt,
                         {Str(piece.row),
                          piece.plank_slot == slot.slot || piece.plank == 0
                              ? plank(piece.plank)
                              : Say("{} of slot {}", piece.plank, piece.plank_slot),
                          Str(piece.length), piece.carried > 0 ? Str(piece.carried) : ""}});
      }
      for (const LeftOver& left : slot.left_over)
        lines.push_back(
            {std::nullopt, {Str(left.row), plank(left.plank), Say("spare"), Str(left.length)}});
    }
    return lines;
  }

  // The cut list in as many columns as the panel holds, from top down to
  // bottom; what does not fit is counted and left to the cutlist command.
  void CutTable(double top, double bottom) {
    const std::vector<CutLine> lines = CutLines();
    const std::string headings[4] = {Say("row"), Say("plank"), Say("piece"), Say("rest")};
    double widths[4];
    for (size_t c = 0; c < 4; ++c) {
      widths[c] = TextWidth(headings[c], kSmall, true);
      for (const CutLine& line : lines)
        widths[c] = std::max(widths[c], TextWidth(line.cells[c], kSmall));
    }
    const double cell_gap = 1.2, column_gap = 2;
    double column_width = 3 * cell_gap;
    for (double width : widths) column_width += width;
    const int64_t columns = std::max<int64_t>(
        1, static_cast<int64_t>((kPanelWidth + column_gap) / (column_width + column_gap)));

    top = PanelLine(top, kHeading, Say("Cut list"), true);
    top = PanelLine(top, kSmall, Say("rest: what goes on to the slot's next row"));
    const double step = kSmall * kLineHeight;
    const double note_top = bottom - 2 - step;
    const int64_t per_column =
        std::max<int64_t>(0, static_cast<int64_t>((note_top - top) / step) - 1);

    // Each line's column and place in it; a slot's heading never ends a column.
    struct Place {
      int64_t column, line;
    };
    std::vector<Place> places;
    for (Place next{0, 0}; places.size() < lines.size() && per_column > 0; ++next.line) {
      if (next.line == per_column || (lines[places.size()].slot && next.line == per_column - 1))
        next = {next.column + 1, 0};
      if (next.column == columns) break;
      places.push_back(next);
    }

    const auto right_of = [&](int64_t column, size_t cell) {
      double x = kPanelLeft + static_cast<double>(column) * (column_width + column_gap);
      for (size_t c = 0; c <= cell; ++c) x += widths[c] + (c > 0 ? cell_gap : 0);
      return x;
    };
    const auto baseline = [&](int64_t line) {
      return top + static_cast<double>(line + 1) * step + 0.8 * kSmall;
    };
    int64_t used = 0;  // lines in the longest column
    for (const Place& place : places) used = std::max(used, place.line + 1);
    for (int64_t column = 0; !places.empty() && column <= places.back().column; ++column) {
      for (size_t c = 0; c < 4; ++c)
        Text(out_, right_of(column, c), baseline(-1), kSmall, headings[c], Anchor::kEnd, true);
      if (column == 0) continue;
      const double x = right_of(column, 0) - widths[0] - column_gap / 2;
      out_ += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(x) + "\" y2=\"" +
              Num(top + static_cast<double>(used + 1) * step) +
              "\" stroke=\"#999999\" stroke-width=\"0.2\"/>\n";
    }
    for (size_t i = 0; i < places.size(); ++i) {
      const CutLine& line = lines[i];
      const double y = baseline(places[i].line);
      if (line.slot) {
        Text(out_, right_of(places[i].column, 0) - widths[0], y, kSmall, Say("slot {}", *line.slot),
             Anchor::kStart, true, "cut-slot");
        continue;
      }
      out_ += "<g class=\"cut\">\n";
      for (size_t c = 0; c < 4; ++c)
        if (!line.cells[c].empty())
          Text(out_, right_of(places[i].column, c), y, kSmall, line.cells[c], Anchor::kEnd);
      out_ += "</g>\n";
    }
    if (places.size() < lines.size()) {
      PanelLine(note_top, kSmall,
                Say("{} more lines left out: tessavo-plan cutlist lists them all",
                    lines.size() - places.size()));
    }
  }

  const std::string name_;
  const PlanValues& plan_;
  const PlanReport& report_;
  const std::vector<SlotCuts>& cuts_;
  const LayingRules& rules_;
  const int64_t room_width_, room_height_;
  const double scale_;
  std::string out_;
};

}  // namespace

const char kSheetFile[] = "plan.svg";

std::string SheetHelp() {
  return Say("the plan on one printable A4 page, as SVG (this Windows build has no PDF)");
}

std::string PlanSheet(const SheetRequest& request, const PlanValues& plan, const PlanReport& report,
                      const std::vector<SlotCuts>& cuts, const LayingRules& rules) {
  if (request.format != SheetFormat::kSvg || request.page != 1)
    throw CommandError(Say("this Windows build writes the sheet's first page as SVG only"));
  return Sheet(request.name, plan, report, cuts, rules).Svg();
}
