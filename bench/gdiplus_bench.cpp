// The stand-in's drawing calls one at a time, into a 1600 x 900 bitmap: what
// one label or one joint line of a frame costs. A pixel is read every
// thousand calls, as a frame's present would, so the calls draw at once.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "frame/palette.h"
#include "frame/wide_text.h"

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

struct Session {
  Session() {
    GdiplusStartupInput input;
    GdiplusStartup(&token, &input, nullptr);
    CreatePalette();
    bitmap = NewBitmapObject(1600, 900);
    target = NewImageGraphics(bitmap);
    GdipGraphicsClear(target->handle, 0xFFFFFFFF);
    GdipCreateStringFormat(StringFormatFlagsDirectionVertical, 0, &vertical);
  }
  ULONG_PTR token = 0;
  BitmapObject* bitmap;
  GraphicsObject* target;
  GpStringFormat* vertical = nullptr;
};

Session& Get() {
  static Session* session = new Session;
  return *session;
}

// Reads a pixel every thousand calls.
void Present(Session& s, int64_t call) {
  if (call % 1000 != 0) return;
  ARGB pixel = 0;
  GdipBitmapGetPixel(s.bitmap->handle, 0, 0, &pixel);
  benchmark::DoNotOptimize(pixel);
}

// A label at y, on the target or far below it.
void BM_HorizontalLabel(benchmark::State& state, REAL y) {
  Session& s = Get();
  const RectF origin(400, y, 0, 0);
  for (int64_t call = 1; auto _ : state) {
    GdipDrawString(s.target->handle, WIDE("17"), 2, FontSmall->handle, &origin, nullptr,
                   BrushBlue->handle);
    Present(s, call++);
  }
}

void BM_VerticalLabel(benchmark::State& state) {
  Session& s = Get();
  const RectF origin(400, 300, 0, 0);
  for (int64_t call = 1; auto _ : state) {
    GdipDrawString(s.target->handle, WIDE("865"), 3, FontSmall->handle, &origin, s.vertical,
                   BrushRed->handle);
    Present(s, call++);
  }
}

void BM_JointLine(benchmark::State& state) {
  Session& s = Get();
  for (int64_t call = 1; auto _ : state) {
    GdipDrawLineI(s.target->handle, PenRed->handle, 400, 300, 497, 300);
    Present(s, call++);
  }
}

void BM_EdgeLine(benchmark::State& state) {
  Session& s = Get();
  for (int64_t call = 1; auto _ : state) {
    GdipDrawLineI(s.target->handle, PenGreen->handle, 497, 0, 497, 1390);
    Present(s, call++);
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_HorizontalLabel, on_target, 300);
BENCHMARK(BM_VerticalLabel);
BENCHMARK_CAPTURE(BM_HorizontalLabel, off_target, 3000);
BENCHMARK(BM_JointLine);
BENCHMARK(BM_EdgeLine);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
