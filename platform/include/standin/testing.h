// Test-only access to the stand-in: a trace of drawing calls, fault injection
// for the calls whose failures the application must survive, the Qt widgets
// behind a window, and an answerer for modal message boxes. The application
// never includes this header.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace standin::testing {

// ---- Drawing trace -------------------------------------------------------

struct DrawCall {
  enum class Kind { Clear, Line, Text, Image };
  Kind kind;
  const Gdiplus::GpGraphics* graphics;
  Gdiplus::Status status;  // what the call returned
  Gdiplus::ARGB color;  // clear colour, pen colour or brush colour (0 when the pen/brush was null)
  int x1, y1, x2, y2;   // line end points; image position in x1, y1
  float x, y;           // text layout origin
  std::u16string text;  // text as passed (length applied)
  bool vertical;        // text drawn with StringFormatFlagsDirectionVertical
  std::u16string fontFamily;  // family the font resolved to; empty when the font was null
};

// Starts recording every GdipGraphicsClear, GdipDrawLineI, GdipDrawString and
// GdipDrawImageI call, failed ones included, until EndDrawTrace returns them.
void BeginDrawTrace();
std::vector<DrawCall> EndDrawTrace();

// Draws text through QPainter's own glyph blits instead of stamping the
// captured glyph coverage, so that a test can compare the two, until called
// again with false.
void DrawTextThroughQPainter(bool on);
// Stamps text with the instructions every x86-64 processor has even where
// wider ones are there, until called again with false.
void StampTextWithBaseInstructions(bool on);

// How many batches of kept lines and labels the thread behind the caller
// has shared out since the start, to be drawn in full: a test can tell
// that its frame took that road.
size_t BatchesDrawnBehind();
// How many batches the drawing thread has drawn in bands, and in order.
size_t BatchesDrawnInBands();
size_t BatchesDrawnInOrder();

// The sizes that decide how kept drawing is drawn, in items: the first so
// many after a read are drawn at once; the first first_batches batches hold
// first_batch_items, the others batch_items; a batch never filled is drawn
// in order when it is the only one, else in bands from
// in_bands_after_batches_from.
struct KeptDrawingSizes {
  int drawn_at_once;
  int in_bands_after_batches_from;
  int first_batches;
  int first_batch_items;
  int batch_items;
};
KeptDrawingSizes KeptDrawingThresholds();
// How many threads draw, the drawing thread included: with 1, nothing is kept.
int DrawingThreads();

// ---- Faults ----------------------------------------------------------------

// The next GdiplusStartup returns GenericError.
void FailNextGdiplusStartup();
// The next CreateWindowExA returns null without sending any message.
void FailNextCreateWindow();
// GdipAlloc calls are counted from 0 after this call; those whose index is
// listed return null. An empty list stops the injection.
void FailGdipAllocCalls(std::vector<int> indices);
// GdipCreateFontFamilyFromName fails with FontFamilyNotFound for this family,
// as if it were not installed. An empty name stops the injection.
void HideFontFamily(std::u16string family);
// The next `sharing` tasks that share a batch of kept drawing out, and the
// next `in_order` batches drawn in order, fail as if out of memory.
void FailKeptDrawing(int sharing, int in_order);
// Undoes every injected fault.
void ResetFaults();

// ---- Windows ----------------------------------------------------------------

// The top-level Qt widget of a window (frame with menu bar) and the widget of
// its client area; null for a handle that is not a live window.
QWidget* TopLevelWidget(HWND window);
QWidget* ClientWidget(HWND window);
// Forgets every registered class and destroys every window, so that a test can
// run start-up again in the same process.
void ResetWindows();

// ---- Message boxes ------------------------------------------------------------

struct ShownBox {
  HWND owner;
  std::string text;     // UTF-8, as the box displays it
  std::string caption;  // UTF-8
  UINT type;
  bool owner_repainted;  // the owner got a WM_PAINT while the box was up
};

// While it lives, every MessageBoxA that opens is recorded and answered with
// the next answer in line (IDOK/IDYES/IDNO), by pressing that button of the
// real box once it is on screen; when the line is empty, MB_OK boxes get IDOK
// and MB_YESNO boxes IDNO.
class BoxAnswerer {
 public:
  explicit BoxAnswerer(std::vector<int> answers = {});
  ~BoxAnswerer();
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;
  const std::vector<ShownBox>& shown() const;
};

// ---- Dialogs -------------------------------------------------------------------

// While it lives, runs its steps one at a time, each once a dialog opened by
// DialogBoxParamW is the active modal window and was already so at the poll
// before, so that what it does lands as a user's keys and clicks would. A step
// gets the dialog's widget.
class DialogDriver {
 public:
  explicit DialogDriver(std::vector<std::function<void(QWidget* dialog)>> steps);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;
  size_t StepsRun() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace standin::testing
