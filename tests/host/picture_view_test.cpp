// Tests of where the picture lies in a window of any size and of the
// pointer's place on it.
#include "app/picture_view.h"

#include <gtest/gtest.h>

namespace vendra::host {
namespace {

TEST(PictureView, WholeFactorsOrTheLargestFitCentredOnBars) {
  constexpr ScaleMode whole = ScaleMode::whole, fit = ScaleMode::fit;
  const struct {
    ScaleMode mode;
    int pixelWidth, pixelHeight;
    int factor;
    PixelRect picture;
  } rows[] = {
      {whole, 800, 600, 1, {0, 0, 800, 600}},          // the window as always
      {whole, 1024, 768, 1, {112, 84, 800, 600}},      // 1.28: whole factors only
      {whole, 1920, 1080, 1, {560, 240, 800, 600}},    // 1.8 high: bars on all sides
      {whole, 1600, 1200, 2, {0, 0, 1600, 1200}},      // exactly twice
      {whole, 1920, 1200, 2, {160, 0, 1600, 1200}},    // twice, bars left and right
      {whole, 2560, 1440, 2, {480, 120, 1600, 1200}},  //
      {whole, 3840, 2160, 3, {720, 180, 2400, 1800}},  //
      {whole, 2400, 1801, 3, {0, 0, 2400, 1800}},      // an odd pixel left over goes below
      {whole, 1601, 1201, 2, {0, 0, 1600, 1200}},      //
      {fit, 800, 600, 1, {0, 0, 800, 600}},            // the window as always
      {fit, 1920, 1080, 0, {240, 0, 1440, 1080}},      // 1.8: the whole height
      {fit, 1024, 768, 0, {0, 0, 1024, 768}},          // 1.28: the whole screen
      {fit, 1920, 1200, 2, {160, 0, 1600, 1200}},      // the fit is a whole factor
      {fit, 2560, 1080, 0, {560, 0, 1440, 1080}},      // a very wide screen
      {fit, 1080, 1920, 0, {0, 555, 1080, 810}},       // upright: the width decides
      {fit, 1200, 900, 0, {0, 0, 1200, 900}},          // a high-DPI desktop at 1.5
      {fit, 3840, 2160, 0, {480, 0, 2880, 2160}},      //
      {fit, 700, 600, 0, {0, 37, 700, 525}},           // smaller, as in whole mode
      {fit, 65536, 1, 0, {32767, 0, 1, 1}},            // never an empty picture
      {fit, 2147483647, 2147483647, 0, {0, 268435456, 2147483647, 1610612735}},
  };
  for (const auto& row : rows) {
    const PictureView view(row.pixelWidth, row.pixelHeight, row.pixelWidth, row.pixelHeight,
                           row.mode);
    EXPECT_EQ(view.wholeFactor(), row.factor) << row.pixelWidth << "x" << row.pixelHeight;
    EXPECT_EQ(view.picture(), row.picture) << row.pixelWidth << "x" << row.pixelHeight;
  }
  EXPECT_TRUE(PictureView(800, 600, 800, 600).oneToOne());
  EXPECT_TRUE(PictureView().oneToOne());
  EXPECT_FALSE(PictureView(1920, 1080, 1920, 1080).oneToOne());
  EXPECT_FALSE(PictureView(1600, 1200, 1600, 1200).oneToOne());
}

// Below 800x600 no whole factor fits, which wholeFactor() reports as 0, and the tighter side sets
// the size. At 700x600 the height becomes 700 * 600 / 800 = 525 and the top 75 / 2 = 37, rounded
// down. At 800x500 the width becomes 500 * 800 / 600 = 666 and the left edge 134 / 2 = 67. At 1x1
// the height would round to 0 and is raised to 1.
TEST(PictureView, ASmallerScreenGetsTheLargestFitOfTheSameShape) {
  const struct {
    int pixelWidth, pixelHeight;
    PixelRect picture;
  } rows[] = {
      {640, 480, {0, 0, 640, 480}},     // 4:3 exactly
      {700, 600, {0, 37, 700, 525}},    // narrower: the width decides
      {800, 500, {67, 0, 666, 500}},    // lower: the height decides
      {1024, 576, {128, 0, 768, 576}},  // a wide small screen
      {799, 600, {0, 0, 799, 599}},     //
      {1, 1, {0, 0, 1, 1}},             // never an empty picture
      {0, -5, {0, 0, 1, 1}},            // nor from a nonsense size
  };
  for (const auto& row : rows) {
    const PictureView view(row.pixelWidth, row.pixelHeight, row.pixelWidth, row.pixelHeight);
    EXPECT_EQ(view.wholeFactor(), 0) << row.pixelWidth << "x" << row.pixelHeight;
    EXPECT_EQ(view.picture(), row.picture) << row.pixelWidth << "x" << row.pixelHeight;
  }
}

TEST(PictureView, ThePointerMapsThroughTheScaling) {
  const struct {
    const char* what;
    PictureView view;
    int windowX, windowY;
    int pictureX, pictureY;
    bool over;
  } rows[] = {
      {"1:1", PictureView(800, 600, 800, 600), 60, 560, 60, 560, true},
      {"1:1, last pixel", PictureView(800, 600, 800, 600), 799, 599, 799, 599, true},
      {"1:1, beside", PictureView(800, 600, 800, 600), 800, 300, 800, 300, false},
      {"1:1, left of the window", PictureView(800, 600, 800, 600), -12, 640, -12, 640, false},
      {"twice", PictureView(1600, 1200, 1600, 1200), 121, 1121, 60, 560, true},
      {"twice, above", PictureView(1600, 1200, 1600, 1200), -1, -3, -1, -2, false},
      {"twice, last pixel", PictureView(1600, 1200, 1600, 1200), 1599, 1199, 799, 599, true},
      {"centred", PictureView(1920, 1080, 1920, 1080), 620, 800, 60, 560, true},
      {"centred, first pixel", PictureView(1920, 1080, 1920, 1080), 560, 240, 0, 0, true},
      {"centred, left bar", PictureView(1920, 1080, 1920, 1080), 559, 800, -1, 560, false},
      {"centred, far left bar", PictureView(1920, 1080, 1920, 1080), 0, 0, -560, -240, false},
      {"centred, right bar", PictureView(1920, 1080, 1920, 1080), 1360, 300, 800, 60, false},
      {"twice centred, left bar", PictureView(1920, 1200, 1920, 1200), 159, 10, -1, 5, false},
      {"twice centred, first pixel", PictureView(1920, 1200, 1920, 1200), 160, 0, 0, 0, true},
      {"twice centred, right bar", PictureView(1920, 1200, 1920, 1200), 1760, 0, 800, 0, false},
      // A high-DPI desktop: the pointer in points, twice as many pixels.
      {"high DPI", PictureView(800, 600, 1600, 1200), 60, 560, 60, 560, true},
      {"high DPI 1.5", PictureView(800, 600, 1200, 900), 400, 300, 400, 300, true},
      {"high DPI 1.5, bar", PictureView(800, 600, 1200, 900), 50, 300, -125, 300, false},
      {"shrunk", PictureView(640, 480, 640, 480), 48, 448, 60, 560, true},
      // A fit of 1.8: 1440 x 1080 from x 240.
      {"fit, first pixel", PictureView(1920, 1080, 1920, 1080, ScaleMode::fit), 241, 0, 0, 0, true},
      {"fit, second column", PictureView(1920, 1080, 1920, 1080, ScaleMode::fit), 242, 1, 1, 0,
       true},
      {"fit, on Start", PictureView(1920, 1080, 1920, 1080, ScaleMode::fit), 348, 1013, 60, 562,
       true},
      {"fit, last pixel", PictureView(1920, 1080, 1920, 1080, ScaleMode::fit), 1679, 1079, 799, 599,
       true},
      {"fit, left bar", PictureView(1920, 1080, 1920, 1080, ScaleMode::fit), 239, 500, -1, 277,
       false},
      {"fit, right bar", PictureView(1920, 1080, 1920, 1080, ScaleMode::fit), 1680, 500, 800, 277,
       false},
      {"shrunk, below", PictureView(700, 600, 700, 600), 0, 562, 0, 600, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.view.pictureX(row.windowX), row.pictureX) << row.what;
    EXPECT_EQ(row.view.pictureY(row.windowY), row.pictureY) << row.what;
    EXPECT_EQ(row.view.overPicture(row.windowX, row.windowY), row.over) << row.what;
  }
}

TEST(PictureView, FarOffPointsStayFarOffWithoutOverflow) {
  const PictureView view(1920, 1080, 1920, 1080);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int literal.
  // Taking the left bar of 560 from it in int arithmetic would overflow. The bounds are loose on
  // purpose of range only: the sign and a large distance count, not the exact value.
  EXPECT_LT(view.pictureX(-2147483647 - 1), -1000000);
  EXPECT_GT(view.pictureX(2147483647), 1000000);
  EXPECT_FALSE(view.overPicture(2147483647, 2147483647));
}

}  // namespace
}  // namespace vendra::host
