/*
 * Draws the plan, the rows in laying order and the cut list onto pages, and returns the finished
 * PDF or SVG as bytes. PlanSheet builds both tables first, because the page count has to be known
 * for the headings and for checking the page asked for. It then draws each wanted page in
 * millimetres on a cairo surface that hands its output to Append. The bytes are complete only once
 * the surface is finished, and cairo's errors are looked at after that.
 */
#include "companion/plan_sheet.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <algorithm>
#include <memory>

#include "companion/laying_order.h"
#include "companion/plan_io.h"
#include "companion/sheet_canvas.h"
#include "companion/sheet_plan_page.h"
#include "companion/sheet_tables.h"
#include "core/user_text.h"
#ifdef _WIN32
#include "core/windows_path.h"
#endif

namespace {

// A point is 1/72 inch and an inch 25.4 mm, so A4's width of 210 mm becomes about 595.3 points.
constexpr double kPointsPerMillimetre = 72 / 25.4;
constexpr double kHeadingSize = 3.2;
constexpr char kNone[] = "\u2014";  // in a cell the row has nothing for

std::string Str(int64_t value) { return std::to_string(value); }

// The plan file's name as the user gave it; Windows gives it in the ANSI code page.
std::string ShownName(const std::string& file) {
#ifdef _WIN32
  return ValidUtf8(Utf8Path(file));
#else
  return ValidUtf8(file);
#endif
}

// A piece without a length must have a row, which is read unchecked here. With a length the row
// decides the wording: "320 of 2/4 for row 6", or "320 of 2/4 spare".
std::string KeptText(const KeptPiece& kept) {
  if (!kept.length) return Say("the rest of {} for row {}", kept.of, *kept.row);
  return kept.row ? Say("{} of {} for row {}", *kept.length, kept.of, *kept.row)
                  : Say("{} of {} spare", *kept.length, kept.of);
}

Table LayingTable(const PlanValues& plan, const PlanReport& report,
                  const std::vector<SlotCuts>& cuts) {
  Table table{
      .title = Say("Rows in laying order"),
      .notes = {Say("each row from the near wall to the far wall; kept: an offcut that begins a "
                    "later row, or a spare one")},
      .headings = {Say("row"), Say("first piece"), Say("cut from"), Say("whole"), Say("planks"),
                   Say("last piece"), Say("cut from"), Say("kept")},
      .anchors = {Anchor::kEnd, Anchor::kEnd, Anchor::kStart, Anchor::kEnd, Anchor::kStart,
                  Anchor::kEnd, Anchor::kStart, Anchor::kStart},
  };
  // Only the last row is looked at; one narrower than the plank adds a note, since the table has
  // no column for widths.
  if (!report.rows.empty() && report.rows.back().width < plan.plank_width) {
    table.notes.push_back(Say("row {} is ripped: every piece {} wide of {}",
                              report.rows.back().laid.index, report.rows.back().width,
                              plan.plank_width));
  }
  for (const LayingStep& step : LayingOrder(plan, report, cuts)) {
    std::string kept;
    for (const KeptPiece& piece : step.kept) kept += (kept.empty() ? "" : ", ") + KeptText(piece);
    // No whole plank gives a dash, one gives its name, and more give the first and last names as a
    // range, such as 2/4–2/6 for three.
    const std::string planks = step.whole == 0   ? kNone
                               : step.whole == 1 ? step.first_whole
                                                 : step.first_whole + "\u2013" + step.last_whole;
    table.lines.push_back(
        {.cells = {Str(step.row), step.first ? Str(step.first->length) : kNone,
                   step.first ? step.first->from : kNone, Str(step.whole), planks,
                   step.last ? Str(step.last->length) : kNone, step.last ? step.last->from : kNone,
                   kept.empty() ? kNone : kept}});
  }
  return table;
}

// Pieces and spares share the four columns: a spare puts the word in the piece column and its
// length under rest. A piece that carries nothing on leaves its rest cell blank.
Table CutTable(const std::vector<SlotCuts>& cuts) {
  Table table{
      .title = Say("Cut list"),
      .notes = {Say("rest: what goes on to the slot's next row"),
                Say("N/extra: the plank bought for the first piece of slot N")},
      .headings = {Say("plank"), Say("row"), Say("piece"), Say("rest")},
      .anchors = {Anchor::kStart, Anchor::kEnd, Anchor::kEnd, Anchor::kEnd},
  };
  for (const SlotCuts& slot : cuts) {
    // The slots of a plan with more slots than rows have nothing to cut.
    if (slot.pieces.empty() && slot.left_over.empty()) continue;
    table.lines.push_back({.heading = true, .cells = {Say("slot {}", slot.slot)}});
    for (const CutPiece& piece : slot.pieces) {
      table.lines.push_back(
          {.cells = {PlankName(piece.plank_slot, piece.plank), Str(piece.row), Str(piece.length),
                     piece.carried > 0 ? Str(piece.carried) : ""}});
    }
    for (const LeftOver& left : slot.left_over) {
      table.lines.push_back({.cells = {PlankName(slot.slot, left.plank), Str(left.row),
                                       Say("spare"), Str(left.length)}});
    }
  }
  return table;
}

// The plan's name and the page's number above every page's body.
void PageHeading(SheetCanvas& canvas, const std::string& name, size_t page, size_t pages) {
  canvas.Colour({0, 0, 0});
  // The number is laid out first because its width decides the room left for the name, which is
  // fitted into what remains less 5 mm between them.
  const std::string number = Say("page {} of {}", page, pages);
  const double y = kPageBody.top - 3;
  canvas.Text(kPageBody.right, y, kHeadingSize, number, Anchor::kEnd);
  const double room = kPageBody.right - kPageBody.left - canvas.Width(number, kHeadingSize) - 5;
  canvas.Text(kPageBody.left, y, kHeadingSize,
              canvas.Fit(Say("Tessavo floor plan: {}", name), room, kHeadingSize, true),
              Anchor::kStart, true);
}

// cairo calls this as output becomes ready, possibly many times. The data has no ending zero, so
// the length must be passed on; the closure is the string in PlanSheet.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

const char kSheetFile[] = "plan.pdf";

std::string SheetHelp() {
  return Say("the plan on printable A4 pages: PDF for a *.pdf name, else one page as SVG");
}

std::string PlanSheet(const SheetRequest& request, const PlanValues& plan, const PlanReport& report,
                      const std::vector<SlotCuts>& cuts, const LayingRules& rules) {
  const std::string name = request.name == "-" ? Say("standard input") : ShownName(request.name);
  const std::string title = Say("Tessavo floor plan: {}", name);
  std::string bytes;
  // PDF measures in points; the SVG is given in millimetres, as it sizes the page in them.
  const double unit = request.format == SheetFormat::kPdf ? kPointsPerMillimetre : 1;
  const double width = kPageWidth * unit, height = kPageHeight * unit;
  // Declared after bytes and before the cairo context, so that it is destroyed after the context
  // and while the string still exists. That matters when an exception leaves early, as destroying
  // the surface can still write to the string.
  const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      request.format == SheetFormat::kPdf
          ? cairo_pdf_surface_create_for_stream(Append, &bytes, width, height)
          : cairo_svg_surface_create_for_stream(Append, &bytes, width, height),
      cairo_surface_destroy);
  if (request.format == SheetFormat::kPdf) {
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "tessavo-plan");
  } else {
    cairo_svg_surface_restrict_to_version(surface.get(), CAIRO_SVG_VERSION_1_1);
    cairo_svg_surface_set_document_unit(surface.get(), CAIRO_SVG_UNIT_MM);
  }
  const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()),
                                                                 cairo_destroy);
  // From here on both formats are drawn in millimetres; the scale alone turns them into points for
  // the PDF.
  cairo_scale(cairo.get(), unit, unit);
  {
    // The inner block ends the canvas and the tables before the surface is finished.
    SheetCanvas canvas(cairo.get());
    const Table laying = LayingTable(plan, report, cuts), cut_list = CutTable(cuts);
    const TablePages tables[] = {TablePages(canvas, laying), TablePages(canvas, cut_list)};
    // The plan's page and the pages of both tables: with 2 for the rows and 3 for the cut list
    // there are 6, and page 4 is the first of the cut list.
    const size_t pages = 1 + tables[0].PageCount() + tables[1].PageCount();
    if (request.format == SheetFormat::kPdf && request.page != 1)
      throw CommandError(Say("--page picks the page of an SVG sheet; a PDF holds them all"));
    // The lower bound is tested before the cast, which would turn a negative page into a huge one.
    if (request.format == SheetFormat::kSvg &&
        (request.page < 1 || static_cast<size_t>(request.page) > pages))
      throw CommandError(Say("--page: the sheet has pages 1 to {}", pages));

    for (size_t page = 1; page <= pages; ++page) {
      if (request.format == SheetFormat::kSvg && page != static_cast<size_t>(request.page))
        continue;
      // A new page has no background of its own, so it is painted white before anything is drawn
      // on it.
      cairo_set_source_rgb(cairo.get(), 1, 1, 1);
      cairo_paint(cairo.get());
      PageHeading(canvas, name, page, pages);
      if (page == 1) {
        // Page 1 has to be taken first: page - 2 is unsigned and would wrap round to a huge number
        // in the tests below.
        DrawPlanPage(canvas, {name, plan, report, rules},
                     Say("pages 2 to {}: the rows in laying order, then the cut list", pages));
      } else if (page - 2 < tables[0].PageCount()) {
        tables[0].Draw(canvas, page - 2);
      } else {
        tables[1].Draw(canvas, page - 2 - tables[0].PageCount());
      }
      cairo_show_page(cairo.get());
    }
  }
  // Writes out what cairo still holds, so it must come before the status is read and the bytes are
  // returned.
  cairo_surface_finish(surface.get());
  // cairo keeps its first error and ignores later drawing, so one test here covers all the calls
  // above.
  if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    throw CommandError(Say("the sheet could not be drawn: {}",
                           cairo_status_to_string(cairo_surface_status(surface.get()))));
  return bytes;
}
