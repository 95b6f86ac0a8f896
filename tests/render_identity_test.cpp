// Every pixel of the frames whose drawing is tuned for speed, against
// reference images rendered before any tuning. The panned views put joints,
// labels and the room's corners on every edge of the target.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <string>

#include "plan/game.h"
#include "support/bench_plans.h"
#include "support/gdiplus_session.h"

namespace {

struct View {
  const char* name;
  int32_t shift_X, shift_Y;
  int32_t offset;  // of slot 0
};

constexpr View kViews[] = {{"origin", 0, 0, 0}, {"panned", -733, 419, -300}};

QImage Render(const BenchPlan& plan, const View& view, BitmapObject* bitmap) {
  CGame game;
  game.ApplyPlan(plan.values);
  game.shift_X = view.shift_X;
  game.shift_Y = view.shift_Y;
  game.row_offsets[0] = view.offset;
  game.Clear();
  game.DrawRows();
  game.DrawRoom();
  game.DrawInfo();
  QImage image(1600, 900, QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      Gdiplus::ARGB pixel = 0;
      Gdiplus::DllExports::GdipBitmapGetPixel(bitmap->handle, x, y, &pixel);
      image.setPixel(x, y, pixel);
    }
  }
  return image;
}

// scripts/render_references.sh names a folder in TESSAVO_NEW_REFERENCES to
// collect the frames that no longer match, as the references to replace.
void KeepForNewReferences(const QImage& frame, const QString& file) {
  const char* folder = std::getenv("TESSAVO_NEW_REFERENCES");
  if (!folder) return;
  EXPECT_TRUE(frame.save(QString(folder) + "/" + file)) << "could not keep the frame";
}

class RenderIdentity : public GdiplusSession {};

TEST_F(RenderIdentity, FramesMatchTheReferencesPixelForPixel) {
  UseTarget(1600, 900);
  for (const BenchPlan& plan : kBenchPlans) {
    for (const View& view : kViews) {
      const std::string name = std::string(plan.name) + "_" + view.name;
      SCOPED_TRACE(name);
      const QString file = QString::fromStdString("render_" + name + ".png");
      const QImage reference(TESSAVO_FIXTURES "/" + file);
      const QImage frame = Render(plan, view, bitmap_);
      if (frame != reference) KeepForNewReferences(frame, file);
      ASSERT_FALSE(reference.isNull()) << "missing reference image";
      ASSERT_EQ(frame.size(), reference.size());
      int differing = 0;
      for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
          if (frame.pixel(x, y) != reference.pixel(x, y) && differing++ < 5) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << frame.pixel(x, y)
                          << ", the reference has " << reference.pixel(x, y);
          }
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

}  // namespace
