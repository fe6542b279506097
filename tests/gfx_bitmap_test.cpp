// Tests of the bitmap operations: key-colour draws, clipping, border flood fill and pen lines.
#include <gtest/gtest.h>

#include <climits>
#include <deque>
#include <functional>
#include <random>
#include <set>
#include <utility>

#include "gfx/bitmap.h"

namespace gfx {
namespace {

constexpr Colour kRed = rgb(255, 0, 0);
constexpr Colour kGreen = rgb(0, 255, 0);
constexpr Colour kBlue = rgb(0, 0, 255);
constexpr Colour kGrey = rgb(128, 128, 128);

using Points = std::set<std::pair<int, int>>;

// Every pixel of `b` that has colour `c`.
Points pixelsOf(const Bitmap& b, Colour c) {
  Points out;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x)
      if (b.pixel(x, y) == c) out.insert({x, y});
  return out;
}

// A sprite whose every pixel has a colour of its own, with a chosen
// bottom-left pixel.
Bitmap numberedSprite(int w, int h, Colour bottomLeft) {
  Bitmap s(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.setPixel(x, y, rgb(10 + x, 20 + y, 30));
  s.setPixel(0, h - 1, bottomLeft);
  return s;
}

// The draw rule written pixel by pixel, as plainly as possible.
void referenceDraw(Bitmap& target, long long x, long long y, const Bitmap& sprite) {
  const Colour key = sprite.pixel(0, sprite.height() - 1);
  for (int j = 0; j < sprite.height(); ++j)
    for (int i = 0; i < sprite.width(); ++i) {
      const Colour c = sprite.pixel(i, j);
      if (sprite.transparent() && c == key) continue;
      const long long tx = x + i;
      const long long ty = y + j;
      if (tx >= 0 && ty >= 0 && tx < target.width() && ty < target.height())
        target.setPixel(static_cast<int>(tx), static_cast<int>(ty), c);
    }
}

TEST(BitmapTest, ConstructionFillAndPixelAccess) {
  Bitmap b(3, 2, kGreen);
  EXPECT_EQ(b.width(), 3);
  EXPECT_EQ(b.height(), 2);
  EXPECT_EQ(pixelsOf(b, kGreen).size(), 6u);
  b.setPixel(-1, 0, kRed);  // outside: ignored
  b.setPixel(3, 1, kRed);
  b.setPixel(0, 2, kRed);
  EXPECT_TRUE(pixelsOf(b, kRed).empty());
  EXPECT_EQ(b.pixel(5, 5), kBlack);
  b.setPixel(2, 1, kRed);
  EXPECT_EQ(b.pixel(2, 1), kRed);
  EXPECT_EQ(b.keyColour(), kGreen);
  b.fill(kBlue);
  EXPECT_EQ(pixelsOf(b, kBlue).size(), 6u);

  for (const auto& [w, h] :
       {std::pair{0, 5}, std::pair{5, 0}, std::pair{-3, 4}, std::pair{4, -3}}) {
    const Bitmap e(w, h);
    EXPECT_TRUE(e.empty()) << w << "x" << h;
    EXPECT_EQ(e.width(), 0);
    EXPECT_EQ(e.height(), 0);
  }
}

TEST(DrawTest, TransparentSpriteSkipsItsBottomLeftColourReadAtDrawTime) {
  // A 3 x 2 sprite: red in the bottom-left and once more at the top; one
  // fuchsia pixel, which is not the key and so must be painted.
  Bitmap sprite(3, 2, kBlue);
  sprite.setTransparent(true);
  sprite.setPixel(0, 1, kRed);
  sprite.setPixel(2, 0, kRed);
  sprite.setPixel(1, 0, kFuchsia);
  sprite.setPixel(1, 1, kGreen);

  Bitmap target(5, 4, kGrey);
  draw(target, 1, 1, sprite);
  EXPECT_EQ(target.pixel(1, 2), kGrey);  // key: left unpainted
  EXPECT_EQ(target.pixel(3, 1), kGrey);  // key elsewhere in the sprite
  EXPECT_EQ(target.pixel(2, 1), kFuchsia);
  EXPECT_EQ(target.pixel(2, 2), kGreen);
  EXPECT_EQ(target.pixel(1, 1), kBlue);

  // Repainting the bottom-left pixel changes the key for the next draw.
  sprite.setPixel(0, 1, kGreen);
  target.fill(kGrey);
  draw(target, 1, 1, sprite);
  EXPECT_EQ(target.pixel(1, 2), kGrey);  // the new key (green) itself
  EXPECT_EQ(target.pixel(2, 2), kGrey);  // green elsewhere
  EXPECT_EQ(target.pixel(3, 1), kRed);   // red is painted now
  EXPECT_EQ(target.pixel(2, 1), kFuchsia);
}

TEST(DrawTest, OpaqueSpritePaintsEveryPixelFuchsiaIncluded) {
  Bitmap sprite(2, 2, kFuchsia);
  sprite.setPixel(1, 0, kRed);
  Bitmap target(4, 4, kGrey);
  draw(target, 1, 1, sprite);
  EXPECT_EQ(pixelsOf(target, kFuchsia), (Points{{1, 1}, {1, 2}, {2, 2}}));
  EXPECT_EQ(pixelsOf(target, kRed), (Points{{2, 1}}));
  EXPECT_EQ(pixelsOf(target, kGrey).size(), 12u);
}

// Every placement around and across the target, both kinds of sprite, against
// the pixel-by-pixel rule: clipping at negative coordinates and beyond the
// right and bottom edges, and sprites entirely outside.
TEST(DrawTest, ClippingMatchesThePixelRuleAtEveryPlacement) {
  for (const bool transparent : {false, true}) {
    Bitmap sprite = numberedSprite(4, 3, kFuchsia);
    sprite.setPixel(2, 1, kFuchsia);
    sprite.setTransparent(transparent);
    for (int y = -5; y <= 8; ++y)
      for (int x = -6; x <= 9; ++x) {
        Bitmap actual(6, 5, kGrey);
        Bitmap expected(6, 5, kGrey);
        draw(actual, x, y, sprite);
        referenceDraw(expected, x, y, sprite);
        ASSERT_EQ(actual.pixels(), expected.pixels())
            << "at (" << x << ", " << y << "), transparent " << transparent;
      }
  }
}

// A sprite drawn again unchanged is copied run by run; drawn after any kind
// of write, it follows the write. Long runs with key holes, at placements
// clipped on every side, and each write followed by two draws.
TEST(DrawTest, RunsOfARepeatedDrawFollowEveryWriteAndClip) {
  Bitmap sprite = numberedSprite(40, 5, kFuchsia);
  sprite.setTransparent(true);
  for (const auto& [x, y] : {std::pair{12, 0}, {13, 0}, {30, 2}, {39, 3}, {20, 4}})
    sprite.setPixel(x, y, kFuchsia);
  const auto drawnAsTheRuleHasIt = [&sprite](int x, int y) {
    Bitmap actual(30, 6, kGrey);
    Bitmap expected(30, 6, kGrey);
    draw(actual, x, y, sprite);
    referenceDraw(expected, x, y, sprite);
    return actual.pixels() == expected.pixels();
  };
  for (int y = -6; y <= 7; ++y)
    for (int x = -42; x <= 31; ++x)
      ASSERT_TRUE(drawnAsTheRuleHasIt(x, y)) << "at (" << x << ", " << y << ")";

  const Bitmap other = numberedSprite(40, 5, kRed);
  const std::pair<const char*, std::function<void()>> writes[] = {
      {"a hole filled", [&] { sprite.setPixel(12, 0, kBlue); }},
      {"a hole made", [&] { sprite.setPixel(5, 1, kFuchsia); }},
      {"a row written", [&] { sprite.row(2)[30] = kGreen; }},
      {"the key changed", [&] { sprite.setPixel(0, 4, kBlue); }},
      {"a fill", [&] { sprite.fill(kGreen); }},
      {"another's pixels",
       [&] {
         sprite = other;
         sprite.setTransparent(true);
       }},
  };
  for (const auto& [what, write] : writes) {
    write();
    for (int time = 0; time < 3; ++time)
      ASSERT_TRUE(drawnAsTheRuleHasIt(-3, 1) && drawnAsTheRuleHasIt(5, -2)) << what;
  }
}

// The tile's fill against opaque draws of the tile at every multiple of its
// size: targets narrower, wider and taller than the tile by odd amounts, a
// tile larger than the target, one pixel wide or high, and the game's 800 x
// 600 from 60 x 44.
TEST(FillWithTileTest, GivesTheOpaqueDrawsAtEveryStep) {
  const std::pair<int, int> sizes[][2] = {
      {{60, 44}, {800, 600}}, {{3, 2}, {17, 11}}, {{5, 7}, {5, 7}},  {{4, 4}, {3, 2}},
      {{1, 1}, {9, 4}},       {{1, 3}, {7, 10}},  {{6, 1}, {20, 9}}, {{7, 5}, {64, 1}},
  };
  for (const auto& [tileSize, targetSize] : sizes) {
    const Bitmap tile = numberedSprite(tileSize.first, tileSize.second, kRed);
    Bitmap actual(targetSize.first, targetSize.second, kGrey);
    Bitmap expected(targetSize.first, targetSize.second, kGrey);
    fillWithTile(actual, tile);
    for (int y = 0; y < targetSize.second; y += tileSize.second)
      for (int x = 0; x < targetSize.first; x += tileSize.first)
        referenceDraw(expected, x, y, tile);
    ASSERT_EQ(actual.pixels(), expected.pixels())
        << tileSize.first << " x " << tileSize.second << " on " << targetSize.first << " x "
        << targetSize.second;
  }
  Bitmap empty;
  fillWithTile(empty, numberedSprite(2, 2, kRed));
  EXPECT_TRUE(empty.empty());
  Bitmap untouched(3, 3, kGrey);
  fillWithTile(untouched, Bitmap());
  EXPECT_EQ(pixelsOf(untouched, kGrey).size(), 9u);
}

// Every width on both sides of the copies' steps of four and sixteen, at
// several places in the row, and whole rows: the rectangle and nothing else.
TEST(CopyAreaTest, CopiesTheRectangleAndNothingElse) {
  const Bitmap source = numberedSprite(90, 7, kRed);
  const Bitmap before(90, 7, kGrey);
  for (int width = 0; width <= 40; ++width)
    for (const int x : {0, 1, 5, 90 - width}) {
      Bitmap actual = before;
      copyArea(actual, source, x, 2, width, 3);
      for (int y = 0; y < 7; ++y)
        for (int i = 0; i < 90; ++i) {
          const bool inside = i >= x && i < x + width && y >= 2 && y < 5;
          ASSERT_EQ(actual.pixel(i, y), (inside ? source : before).pixel(i, y))
              << width << " wide at " << x << ": pixel " << i << ", " << y;
        }
    }
  Bitmap rows = before;
  copyArea(rows, source, 0, 1, 90, 4);
  for (int y = 0; y < 7; ++y)
    for (int i = 0; i < 90; ++i)
      ASSERT_EQ(rows.pixel(i, y), (y >= 1 && y < 5 ? source : before).pixel(i, y))
          << i << ", " << y;
}

TEST(DrawTest, ExtremeCoordinatesAndEmptyBitmapsPaintNothing) {
  const Bitmap sprite = numberedSprite(3, 3, kRed);
  for (const auto& [x, y] : {std::pair{INT_MIN, 0}, std::pair{0, INT_MIN}, std::pair{INT_MAX, 0},
                             std::pair{0, INT_MAX}, std::pair{INT_MAX, INT_MAX},
                             std::pair{INT_MIN, INT_MIN}, std::pair{-3, 0}, std::pair{6, 0}}) {
    Bitmap target(6, 4, kGrey);
    draw(target, x, y, sprite);
    EXPECT_EQ(pixelsOf(target, kGrey).size(), 24u) << x << ", " << y;
  }
  Bitmap target(6, 4, kGrey);
  draw(target, 0, 0, Bitmap());
  EXPECT_EQ(pixelsOf(target, kGrey).size(), 24u);
  Bitmap empty;
  draw(empty, 0, 0, sprite);
  EXPECT_TRUE(empty.empty());
}

// Border flood fill written as a plain breadth-first search.
void referenceFill(Bitmap& b, int x, int y, Colour border, Colour fill) {
  if (!b.contains(x, y) || b.pixel(x, y) == border) return;
  std::vector<char> seen(static_cast<std::size_t>(b.width()) * b.height(), 0);
  std::deque<std::pair<int, int>> queue{{x, y}};
  seen[static_cast<std::size_t>(y) * b.width() + x] = 1;
  while (!queue.empty()) {
    const auto [px, py] = queue.front();
    queue.pop_front();
    b.setPixel(px, py, fill);
    for (const auto& [dx, dy] :
         {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const int nx = px + dx;
      const int ny = py + dy;
      if (!b.contains(nx, ny) || b.pixel(nx, ny) == border) continue;
      char& s = seen[static_cast<std::size_t>(ny) * b.width() + nx];
      if (!s) {
        s = 1;
        queue.push_back({nx, ny});
      }
    }
  }
}

Bitmap fromRows(const std::vector<std::string>& rows) {
  Bitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) {
      const char c = rows[y][x];
      b.setPixel(x, y, c == '#' ? kBlack : c == 'f' ? kFuchsia : c == 'r' ? kRed : kGrey);
    }
  return b;
}

TEST(FloodFillTest, PassesThroughPixelsAlreadyOfTheFillColourAndStopsAtBlack) {
  // A wall of fuchsia (the fill colour) splits the open area: the fill
  // must cross it. The black box keeps its grey inside; the red pixel is
  // repainted, the grey beyond the fuchsia wall too.
  Bitmap b = fromRows({
      "..f.....",
      "..f.###.",
      "..f.#.#.",
      "r.f.###.",
      "..f.....",
  });
  floodFillBorder(b, 0, 0, kBlack, kFuchsia);
  EXPECT_EQ(pixelsOf(b, kGrey), (Points{{5, 2}}));
  EXPECT_EQ(pixelsOf(b, kBlack).size(), 8u);
  EXPECT_TRUE(pixelsOf(b, kRed).empty());
}

TEST(FloodFillTest, SeedOnBorderOrOutsidePaintsNothing) {
  const Bitmap start = fromRows({"....", ".#..", "...."});
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{-1, 0}, std::pair{4, 0}, std::pair{0, 3},
                             std::pair{INT_MIN, INT_MAX}}) {
    Bitmap b = start;
    floodFillBorder(b, x, y, kBlack, kFuchsia);
    EXPECT_EQ(b.pixels(), start.pixels()) << x << ", " << y;
  }
}

TEST(FloodFillTest, FourConnectedDiagonalBorderChainIsAWall) {
  Bitmap b = fromRows({
      "...#",
      "..#.",
      ".#..",
      "#...",
  });
  floodFillBorder(b, 0, 0, kBlack, kFuchsia);
  EXPECT_EQ(pixelsOf(b, kFuchsia), (Points{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {0, 2}}));
}

TEST(FloodFillTest, MatchesPlainSearchOnRandomPictures) {
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    const int w = 1 + static_cast<int>(rng() % 24);
    const int h = 1 + static_cast<int>(rng() % 24);
    Bitmap b(w, h);
    const Colour palette[] = {kBlack, kFuchsia, kGrey, kRed};
    const unsigned blackShare = 1 + rng() % 3;  // walls from sparse to dense
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        b.setPixel(x, y, rng() % 6 < blackShare ? kBlack : palette[1 + rng() % 3]);
    const int sx = static_cast<int>(rng() % w);
    const int sy = static_cast<int>(rng() % h);
    Bitmap expected = b;
    referenceFill(expected, sx, sy, kBlack, kFuchsia);
    floodFillBorder(b, sx, sy, kBlack, kFuchsia);
    ASSERT_EQ(b.pixels(), expected.pixels()) << "round " << round;
  }
}

TEST(FloodFillTest, LongSerpentineOnALargeBitmapCompletes) {
  // A comb of black walls leaves one path winding through the whole bitmap:
  // deep recursion would overflow the stack here.
  Bitmap b(801, 601, kGrey);
  for (int x = 1; x < b.width(); x += 2)
    for (int y = 0; y < b.height(); ++y)
      if (((x / 2) % 2 == 0 && y != b.height() - 1) || ((x / 2) % 2 == 1 && y != 0))
        b.setPixel(x, y, kBlack);
  floodFillBorder(b, 0, 0, kBlack, kFuchsia);
  EXPECT_TRUE(pixelsOf(b, kGrey).empty());
}

// Every pixel of the rectangle from (x0, y0) to (x1, y1), both included.
Points rect(int x0, int y0, int x1, int y1) {
  Points p;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) p.insert({x, y});
  return p;
}

Points lineOn(int w, int h, int x0, int y0, int x1, int y1, int width) {
  Bitmap b(w, h, kWhite);
  drawLine(b, x0, y0, x1, y1, width, kBlack);
  return pixelsOf(b, kBlack);
}

TEST(LineTest, WidthTwoPenOnHorizontalVerticalAndDiagonalLines) {
  // Both end points are painted; each centre pixel takes its right, lower
  // and lower-right neighbours.
  EXPECT_EQ(lineOn(10, 10, 2, 3, 6, 3, 2), rect(2, 3, 7, 4));
  EXPECT_EQ(lineOn(10, 10, 6, 3, 2, 3, 2), rect(2, 3, 7, 4));
  EXPECT_EQ(lineOn(10, 10, 3, 1, 3, 5, 2), rect(3, 1, 4, 6));
  Points diagonal;
  for (int i = 1; i <= 4; ++i) diagonal.merge(rect(i, i, i + 1, i + 1));
  EXPECT_EQ(lineOn(10, 10, 1, 1, 4, 4, 2), diagonal);
  Points antiDiagonal;
  for (int i = 0; i <= 3; ++i) antiDiagonal.merge(rect(5 - i, 1 + i, 6 - i, 2 + i));
  EXPECT_EQ(lineOn(10, 10, 5, 1, 2, 4, 2), antiDiagonal);
  EXPECT_EQ(lineOn(10, 10, 4, 4, 4, 4, 2), rect(4, 4, 5, 5));
}

TEST(LineTest, CentrePixelsAreNearestTheExactLineWithHalvesGoingUp) {
  // (0,0)-(4,2): exact y at x = 0..4 is 0, .5, 1, 1.5, 2.
  EXPECT_EQ(lineOn(6, 6, 0, 0, 4, 2, 1), (Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  EXPECT_EQ(lineOn(6, 6, 4, 2, 0, 0, 1), (Points{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}));
  // Steep: (1,0)-(2,3), exact x at y = 0..3 is 1, 1.33, 1.67, 2.
  EXPECT_EQ(lineOn(6, 6, 1, 0, 2, 3, 1), (Points{{1, 0}, {1, 1}, {2, 2}, {2, 3}}));
  // Widths below one draw as one; odd widths are centred.
  EXPECT_EQ(lineOn(6, 6, 1, 2, 3, 2, 0), rect(1, 2, 3, 2));
  EXPECT_EQ(lineOn(6, 6, 1, 2, 3, 2, -4), rect(1, 2, 3, 2));
  EXPECT_EQ(lineOn(8, 8, 2, 3, 4, 3, 3), rect(1, 2, 5, 4));
}

// A line drawn on a small target is exactly the matching window of the same
// line on a big one: clipping neither moves nor drops pixels. Each line also
// paints the same pixels in both directions.
TEST(LineTest, ClippedLinesAreWindowsOfTheUnclippedLineAndSymmetric) {
  std::mt19937 rng(11);
  constexpr int kOffset = 40;
  for (int round = 0; round < 500; ++round) {
    auto coord = [&rng] { return static_cast<int>(rng() % 61) - 25; };
    const int x0 = coord(), y0 = coord(), x1 = coord(), y1 = coord();
    const int width = 1 + static_cast<int>(rng() % 4);
    Bitmap small(12, 9, kWhite);
    Bitmap big(12 + 2 * kOffset, 9 + 2 * kOffset, kWhite);
    drawLine(small, x0, y0, x1, y1, width, kBlack);
    drawLine(big, x0 + kOffset, y0 + kOffset, x1 + kOffset, y1 + kOffset, width, kBlack);
    for (int y = 0; y < small.height(); ++y)
      for (int x = 0; x < small.width(); ++x)
        ASSERT_EQ(small.pixel(x, y), big.pixel(x + kOffset, y + kOffset))
            << "line (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ") width " << width
            << " at " << x << "," << y;
    EXPECT_EQ(lineOn(12, 9, x0, y0, x1, y1, width), lineOn(12, 9, x1, y1, x0, y0, width));
  }
}

TEST(LineTest, FarAwayEndPointsAreClippedWithoutOverflow) {
  Points diagonal;
  for (int i = 0; i < 8; ++i) diagonal.insert({i, i});
  EXPECT_EQ(lineOn(8, 8, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 1), diagonal);
  EXPECT_EQ(lineOn(8, 8, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 1), diagonal);
  EXPECT_EQ(lineOn(8, 8, INT_MIN, 3, INT_MAX, 3, 2), rect(0, 3, 7, 4));
  EXPECT_TRUE(lineOn(8, 8, INT_MIN, -5, INT_MAX, -5, 2).empty());
  EXPECT_TRUE(lineOn(8, 8, -100, -100, -50, -60, 3).empty());
  EXPECT_EQ(lineOn(8, 8, 3, 3, 3, 3, INT_MAX), rect(0, 0, 7, 7));  // as wide as it may be
}

// Lines of slope 1/2 through the origin, on both sides of the length up to
// which the steps are worked out in 64 bits: the same centre pixels, halves
// going up.
TEST(LineTest, LongLinesGiveTheExactLineOnBothSidesOfTheNarrowLimit) {
  Points halfSlope;
  for (int x = 0; x < 8; ++x) halfSlope.insert({x, (x + 1) / 2});
  for (const int n : {(1 << 29) - 2, 1 << 29, 1 << 30}) {
    EXPECT_EQ(lineOn(8, 8, -n, -n / 2, n, n / 2, 1), halfSlope) << n;
    EXPECT_EQ(lineOn(8, 8, n, n / 2, -n, -n / 2, 1), halfSlope) << n;
  }
}

}  // namespace
}  // namespace gfx
