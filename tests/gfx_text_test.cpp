// Tests of text output: a bold face found through fontconfig, black on a white cell 20 pixels tall.
#include <gtest/gtest.h>

#include <climits>

#include "gfx/text.h"

namespace gfx {
namespace {

struct Box {
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // inclusive
};

// The bounding box of every pixel that is not `background`.
Box paintedBox(const Bitmap& b, Colour background) {
  Box box;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) != background) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

class TextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { font_ = new Font(20); }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  static Font* font_;
};
Font* TextTest::font_ = nullptr;

TEST_F(TextTest, PaintsBlackGlyphsOnAWhiteBoxOneCellTall) {
  EXPECT_EQ(font_->cellHeight(), 20);
  Bitmap target(400, 60, kFuchsia);
  font_->textOut(target, 10, 7, "Vendra by the crew, 2024");
  const Box box = paintedBox(target, kFuchsia);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.top, 7);
  EXPECT_EQ(box.bottom - box.top + 1, 20);
  const int width = box.right - box.left + 1;
  EXPECT_GT(width, 150);
  EXPECT_EQ(width, font_->renderCell("Vendra by the crew, 2024").width());

  int black = 0, white = 0;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) {
      const Colour c = target.pixel(x, y);
      ASSERT_NE(c, kFuchsia) << "hole in the box at " << x << ", " << y;
      // Only greys: black ink smoothed into the white box.
      ASSERT_TRUE((c >> 16) == (c & 0xFF) && ((c >> 8) & 0xFF) == (c & 0xFF)) << std::hex << c;
      black += c == kBlack;
      white += c == kWhite;
    }
  // Bold strokes give solid black cores; most of the box stays white.
  EXPECT_GT(black, 100);
  EXPECT_GT(white, width * 20 / 2);
  // The ink lies inside the cell, not on its top row.
  for (int x = box.left; x <= box.right; ++x) EXPECT_EQ(target.pixel(x, box.top), kWhite);
}

TEST_F(TextTest, LongerTextIsWiderAndEmptyTextPaintsNothing) {
  EXPECT_LT(font_->renderCell("Vendra").width(), font_->renderCell("Vendra Vendra").width());
  EXPECT_EQ(font_->renderCell("Vendra").height(), 20);
  Bitmap target(50, 30, kFuchsia);
  font_->textOut(target, 5, 5, "");
  EXPECT_EQ(paintedBox(target, kFuchsia).right, -1);
}

TEST_F(TextTest, ClippedAtEveryEdge) {
  const Bitmap cell = font_->renderCell("Score 12");
  for (const auto& [x, y] : {std::pair{-7, -5}, std::pair{30, 20}, std::pair{-200, 0},
                             std::pair{INT_MAX, INT_MAX}, std::pair{INT_MIN, 3}}) {
    Bitmap target(40, 30, kFuchsia);
    font_->textOut(target, x, y, "Score 12");
    Bitmap expected(40, 30, kFuchsia);
    draw(expected, x, y, cell);
    EXPECT_EQ(target.pixels(), expected.pixels()) << x << ", " << y;
  }
}

TEST_F(TextTest, RepeatedAndAlternatingTextsDrawTheSame) {
  Bitmap first(300, 30, kFuchsia);
  font_->textOut(first, 3, 4, "Level 3");
  Bitmap other(300, 30, kFuchsia);
  font_->textOut(other, 3, 4, "Game over");
  Bitmap again(300, 30, kFuchsia);
  font_->textOut(again, 3, 4, "Level 3");
  EXPECT_EQ(first.pixels(), again.pixels());
  EXPECT_NE(first.pixels(), other.pixels());
}

TEST(FontTest, RejectsACellHeightBelowOne) {
  EXPECT_THROW(Font(0), FontError);
}

}  // namespace
}  // namespace gfx
