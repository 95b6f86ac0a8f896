#include "companion/sheet_plan_page.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "companion/sheet_figures.h"
#include "core/user_text.h"

namespace {

// The page's parts, in millimetres: the room on the left with the row numbers
// above it, the start wall's name on its left and the direction and scale
// bar below; the figures, the legend and the plan's sizes on the right.
constexpr double kDrawingLeft = 14, kDrawingTop = 23;
constexpr double kDrawingWidth = 171, kBelowRoom = 13;
constexpr double kPanelLeft = 192, kPanelWidth = 95;

// Text sizes: nothing prints below 2 mm.
constexpr double kSmall = 2.5, kHeading = 3.2, kFigure = 5;
constexpr double kLineHeight = 1.4;  // of the text size
constexpr double kCapHeight = 0.72;  // of the text size, for centring a label
constexpr double kLabelGap = 1;

// A cut piece shorter than this on paper is still drawn this tall, to be seen.
constexpr double kSmallestMark = 2;

constexpr Colour kWood{0.953, 0.898, 0.784}, kSeam{0.627, 0.486, 0.290},
    kJoint{0.290, 0.227, 0.149}, kShortFill{1, 0.604, 0.122}, kShortEdge{0.776, 0.157, 0.157},
    kClose{0.082, 0.396, 0.753}, kStartWall{0.180, 0.490, 0.196}, kBlack{0, 0, 0}, kWhite{1, 1, 1};

std::string Str(int64_t value) { return std::to_string(value); }

// A length of the floor in the unit a ruler reads it in.
std::string FloorLength(double millimetres) {
  if (millimetres >= 1000) return Say("{} m", OneDecimal(millimetres / 1000));
  if (std::fmod(millimetres, 10) == 0) return Say("{} cm", OneDecimal(millimetres / 10));
  return Say("{} mm", OneDecimal(millimetres));
}

constexpr double kDrawingHeight = kPageBody.bottom - kBelowRoom - kDrawingTop;

// Scales of 1, 2, 2.5 and 5 times a power of ten, from 1:10 on.
double ScaleFor(double room_width, double room_height) {
  const double needed = std::max(room_width / kDrawingWidth, room_height / kDrawingHeight);
  for (double decade = 10;; decade *= 10) {
    for (double step : {1.0, 2.0, 2.5, 5.0})
      if (step * decade >= needed) return step * decade;
  }
}

class PlanPage {
 public:
  PlanPage(SheetCanvas& canvas, const SheetPlan& sheet)
      : canvas_(canvas),
        cairo_(canvas.cairo()),
        sheet_(sheet),
        plan_(sheet.plan),
        report_(sheet.report),
        rules_(sheet.rules),
        room_width_(std::max<int64_t>(plan_.room_width, 0)),
        room_height_(std::max<int64_t>(plan_.room_height, 0)),
        scale_(PlanPageScale(plan_)) {}

  void Draw(const std::string& pages_after) {
    Rows();
    Joints();
    CloseJoints();
    ShortPieces();
    Room();
    StartWall();
    RowLabels();
    PieceLabels();
    BelowRoom();
    double top = Figures(kPageBody.top);
    top = Legend(top + 2);
    top = PanelLine(top + 1, kSmall, pages_after);
    SizesBlock();
  }

 private:
  double X(int64_t x) const { return kDrawingLeft + static_cast<double>(x) / scale_; }
  double Y(int64_t y) const { return kDrawingTop + static_cast<double>(y) / scale_; }
  double Paper(int64_t length) const { return static_cast<double>(length) / scale_; }
  // Lines thin enough to leave the narrowest rows and shortest planks visible.
  double SeamWidth() const { return std::min(0.15, Paper(plan_.plank_width) / 10); }
  double JointWidth() const { return std::min(0.25, Paper(plan_.plank_height) / 10); }

  void Line(double x1, double y1, double x2, double y2) {
    cairo_move_to(cairo_, x1, y1);
    cairo_line_to(cairo_, x2, y2);
  }

  void Rows() {
    cairo_set_line_width(cairo_, SeamWidth());
    for (const FloorRow& row : report_.rows)
      cairo_rectangle(cairo_, X(row.laid.left), Y(0), Paper(row.width), Paper(room_height_));
    canvas_.Colour(kWood);
    cairo_fill_preserve(cairo_);
    canvas_.Colour(kSeam);
    cairo_stroke(cairo_);
  }

  void Joints() {
    for (const FloorRow& row : report_.rows) {
      for (int64_t k = row.laid.FirstJointInside(); k < row.laid.planks; ++k)
        Line(X(row.laid.left), Y(row.laid.Joint(k)), X(row.laid.left) + Paper(row.width),
             Y(row.laid.Joint(k)));
    }
    canvas_.Colour(kJoint);
    cairo_set_line_width(cairo_, JointWidth());
    cairo_stroke(cairo_);
  }

  bool IsShort(int64_t piece) const {
    return IsCutPiece(piece, plan_.plank_height) && piece < rules_.min_piece;
  }

  void ShortMark(const FloorRow& row, int64_t top, int64_t bottom) {
    const double height = std::max(Paper(bottom - top), kSmallestMark);
    const double y = top == 0 ? Y(0) : Y(room_height_) - height;
    cairo_rectangle(cairo_, X(row.laid.left), y, Paper(row.width), height);
  }

  // The first piece lies against the near wall, the last against the far one.
  void ShortPieces() {
    for (const FloorRow& row : report_.rows) {
      const LaidRow& laid = row.laid;
      if (IsShort(laid.FirstPiece())) ShortMark(row, 0, std::min(laid.start, room_height_));
      if (IsShort(laid.LastPiece())) {
        const int64_t last_joint =
            laid.planks > 0 ? std::max<int64_t>(laid.Joint(laid.planks - 1), 0) : 0;
        ShortMark(row, std::min(last_joint, room_height_), room_height_);
      }
    }
    canvas_.Colour(kShortFill);
    cairo_fill_preserve(cairo_);
    canvas_.Colour(kShortEdge);
    cairo_set_line_width(cairo_, SeamWidth());
    cairo_stroke(cairo_);
  }

  // Each end joint closer than the minimum to a joint of a neighbouring row.
  void CloseJoints() {
    const std::vector<FloorRow>& rows = report_.rows;
    for (size_t i = 0; i < rows.size(); ++i) {
      const LaidRow& laid = rows[i].laid;
      for (int64_t k = laid.FirstJointInside(); k < laid.planks; ++k) {
        const int64_t y = laid.Joint(k);
        std::optional<int64_t> closest;
        for (size_t j : {i - 1, i + 1}) {
          if (j >= rows.size()) continue;  // i - 1 wraps around for the first row
          const std::optional<int64_t> distance = DistanceToJointInside(rows[j].laid, y);
          if (distance && (!closest || *distance < *closest)) closest = distance;
        }
        if (closest && *closest < rules_.min_stagger)
          Line(X(laid.left), Y(y), X(laid.left) + Paper(rows[i].width), Y(y));
      }
    }
    canvas_.Colour(kClose);
    cairo_set_line_width(cairo_, JointWidth() * 2.4);
    cairo_stroke(cairo_);
  }

  void Room() {
    cairo_rectangle(cairo_, X(0), Y(0), Paper(room_width_), Paper(room_height_));
    canvas_.Colour(kBlack);
    cairo_set_line_width(cairo_, 0.4);
    cairo_stroke(cairo_);
  }

  // The wall the first row lies against, named along it.
  void StartWall() {
    Line(X(0), Y(0), X(0), Y(room_height_));
    canvas_.Colour(kStartWall);
    cairo_set_line_width(cairo_, 0.8);
    cairo_stroke(cairo_);
    const std::string label = Say("start wall");
    if (canvas_.Width(label, kSmall) + kLabelGap <= Paper(room_height_))
      canvas_.Text(X(0) - 1, (Y(0) + Y(room_height_)) / 2, kSmall, label, Anchor::kMiddle, true,
                   true);
  }

  // Above the room: every row where the labels keep apart, or else every nth,
  // n 2 or 5 times a power of ten.
  int64_t RowLabelEvery() {
    const double widest = canvas_.Width(Str(report_.rows.back().laid.index), kSmall) + kLabelGap;
    for (int64_t decade = 1;; decade *= 10) {
      for (int64_t step : {1, 2, 5})
        if (static_cast<double>(step * decade) * Paper(plan_.plank_width) >= widest)
          return step * decade;
    }
  }

  void RowLabels() {
    if (report_.rows.empty()) return;
    canvas_.Colour(kBlack);
    const int64_t every = RowLabelEvery();
    std::optional<double> taken_to;  // the right end of the last label
    for (const FloorRow& row : report_.rows) {
      if (row.laid.index % every != 0) continue;
      const std::string label = Str(row.laid.index);
      const double centre = X(row.laid.left) + Paper(row.width) / 2;
      const double half = canvas_.Width(label, kSmall) / 2;
      if (taken_to && centre - half < *taken_to + kLabelGap) continue;
      canvas_.Text(centre, Y(0) - 1.2, kSmall, label, Anchor::kMiddle);
      taken_to = centre + half;
    }
  }

  // Whole planks carry their names across the row, cut pieces their length
  // along it, each where its part of the row has room.
  void PieceLabel(const FloorRow& row, int64_t top, int64_t bottom, const std::string& name,
                  bool cut) {
    const double width = Paper(row.width), length = Paper(bottom - top);
    const double centre = X(row.laid.left) + width / 2, middle = (Y(top) + Y(bottom)) / 2;
    if (cut) {
      const std::string text = Str(bottom - top);
      if (width >= kSmall * 1.1 && length >= canvas_.Width(text, kSmall) + kLabelGap)
        canvas_.Text(centre + kCapHeight * kSmall / 2, middle, kSmall, text, Anchor::kMiddle, false,
                     true);
    } else if (length >= kSmall * kLineHeight &&
               width >= canvas_.Width(name, kSmall) + kLabelGap / 2) {
      canvas_.Text(centre, middle + kCapHeight * kSmall / 2, kSmall, name, Anchor::kMiddle);
    }
  }

  void PieceLabels() {
    canvas_.Colour(kBlack);
    // Below this on paper no row has room for a label: a big hall skips them all.
    if (Paper(plan_.plank_width) < kSmall * 1.1) return;
    for (const FloorRow& row : report_.rows) {
      const LaidRow& laid = row.laid;
      if (laid.start > 0) PieceLabel(row, 0, std::min(laid.start, room_height_), "", true);
      for (int64_t k = 0; k < laid.planks; ++k) {
        const int64_t top = std::max<int64_t>(laid.Joint(k), 0);
        const int64_t bottom = std::min(laid.Joint(k + 1), room_height_);
        PieceLabel(row, top, bottom, Fill("{}/{}", {Str(laid.slot), Str(laid.first_plank + k)}),
                   bottom - top < plan_.plank_height);
      }
    }
  }

  // The laying direction, then the scale bar and the scale in words.
  void BelowRoom() {
    const double y = Y(room_height_) + 5, arrow = 12;
    canvas_.Colour(kStartWall);
    cairo_set_line_width(cairo_, 0.5);
    Line(X(0), y, X(0) + arrow, y);
    cairo_stroke(cairo_);
    cairo_move_to(cairo_, X(0) + arrow + 2, y);
    cairo_line_to(cairo_, X(0) + arrow, y - 1);
    cairo_line_to(cairo_, X(0) + arrow, y + 1);
    cairo_close_path(cairo_);
    cairo_fill(cairo_);
    canvas_.Colour(kBlack);
    const double text_left = X(0) + arrow + 4, text_width = kPanelLeft - 4 - text_left;
    canvas_.Text(text_left, y + kCapHeight * kSmall / 2, kSmall,
                 canvas_.Fit(Say("laying direction: row 0 against the start wall, then row by row"),
                             text_width, kSmall));

    // A bar of a round length of floor, 20 to 50 mm long on paper.
    double bar = 100;  // of floor, mm
    for (double decade = 100; decade / scale_ <= 50; decade *= 10) {
      for (double step : {1.0, 2.0, 5.0})
        if (step * decade / scale_ <= 50) bar = step * decade;
    }
    const double bar_y = y + 4, parts = 5, part = Paper(1) * bar / parts;
    for (int i = 0; i < parts; ++i) {
      cairo_rectangle(cairo_, X(0) + i * part, bar_y, part, 1.2);
      canvas_.Colour(i % 2 == 0 ? kBlack : kWhite);
      cairo_fill_preserve(cairo_);
      canvas_.Colour(kBlack);
      cairo_set_line_width(cairo_, 0.15);
      cairo_stroke(cairo_);
    }
    const double label_y = bar_y + 1.2 + kSmall;
    canvas_.Text(X(0), label_y, kSmall, "0", Anchor::kMiddle);
    canvas_.Text(X(0) + parts * part, label_y, kSmall, FloorLength(bar), Anchor::kMiddle);
    const double words_left = X(0) + parts * part + canvas_.Width(FloorLength(bar), kSmall) / 2 + 3;
    canvas_.Text(words_left, bar_y + 1.2, kSmall,
                 canvas_.Fit(Say("scale 1:{}: 1 cm on the paper is {} on the floor",
                                 Str(static_cast<int64_t>(scale_)), FloorLength(scale_ * 10)),
                             kPanelLeft - 4 - words_left, kSmall),
                 Anchor::kStart, true);
  }

  // A line of the panel from top; returns the top of the next.
  double PanelLine(double top, double size, const std::string& text, bool bold = false,
                   double indent = 0) {
    canvas_.Colour(kBlack);
    canvas_.Text(kPanelLeft + indent, top + 0.8 * size, size,
                 canvas_.Fit(text, kPanelWidth - indent, size, bold), Anchor::kStart, bold);
    return top + size * kLineHeight;
  }

  double Figures(double top) {
    const std::vector<std::string> figures = SheetFigures(plan_, report_);
    top = PanelLine(top, kFigure, figures.front(), true);
    for (size_t i = 1; i < figures.size(); ++i) top = PanelLine(top, kSmall, figures[i]);
    return top;
  }

  double Legend(double top) {
    const double swatch = 4, indent = swatch + 2;
    const auto middle = [&] { return top + kSmall / 2; };
    cairo_rectangle(cairo_, kPanelLeft, middle() - 1, swatch, 2);
    canvas_.Colour(kShortFill);
    cairo_fill_preserve(cairo_);
    canvas_.Colour(kShortEdge);
    cairo_set_line_width(cairo_, 0.15);
    cairo_stroke(cairo_);
    top = PanelLine(top, kSmall, Say("cut piece shorter than {}", rules_.min_piece), false, indent);
    for (const auto& [colour, text] :
         {std::pair{kClose, Say("end joint closer than {} to a neighbour's", rules_.min_stagger)},
          std::pair{kStartWall, Say("the start wall, where row 0 lies")}}) {
      Line(kPanelLeft, middle(), kPanelLeft + swatch, middle());
      canvas_.Colour(colour);
      cairo_set_line_width(cairo_, 0.6);
      cairo_stroke(cairo_);
      top = PanelLine(top, kSmall, text, false, indent);
    }
    top = PanelLine(top, kSmall, Say("rows numbered above the room; each runs from the near"));
    top = PanelLine(top, kSmall, Say("wall (the numbers' side) to the far wall"), false, indent);
    top = PanelLine(top, kSmall, Say("on whole planks their names: 2/5 is plank 5 of slot 2,"));
    top = PanelLine(top, kSmall, Say("as the program labels it; on cut pieces their length"), false,
                    indent);
    return top;
  }

  // The plan's sizes, boxed in the page's bottom right corner.
  void SizesBlock() {
    const std::vector<std::string> lines = SheetSizes(plan_, rules_, scale_);
    const double pad = 1.5;
    const double height = kHeading * kLineHeight + 4 * kSmall * kLineHeight + pad;
    const double top = kPageBody.bottom - height;
    cairo_rectangle(cairo_, kPanelLeft, top, kPanelWidth, height);
    canvas_.Colour(kBlack);
    cairo_set_line_width(cairo_, 0.3);
    cairo_stroke(cairo_);
    double line = top + pad;
    const double inner = kPanelWidth - 2 * pad;
    canvas_.Text(kPanelLeft + pad, line + 0.8 * kHeading, kHeading,
                 canvas_.Fit(sheet_.name, inner, kHeading, true), Anchor::kStart, true);
    line += kHeading * kLineHeight;
    for (const std::string& text : lines) {
      canvas_.Text(kPanelLeft + pad, line + 0.8 * kSmall, kSmall, canvas_.Fit(text, inner, kSmall));
      line += kSmall * kLineHeight;
    }
  }

  SheetCanvas& canvas_;
  cairo_t* cairo_;
  const SheetPlan& sheet_;
  const PlanValues& plan_;
  const PlanReport& report_;
  const LayingRules& rules_;
  const int64_t room_width_, room_height_;
  const double scale_;
};

}  // namespace

double PlanPageScale(const PlanValues& plan) {
  return ScaleFor(std::max<int64_t>(plan.room_width, 0), std::max<int64_t>(plan.room_height, 0));
}

void DrawPlanPage(SheetCanvas& canvas, const SheetPlan& sheet, const std::string& pages_after) {
  PlanPage(canvas, sheet).Draw(pages_after);
}
