// Tests of the sprite rotation: where the turned plane lands at the quarter
// turns, how many target points a 45-degree turn covers, and what the
// clearing flood fill does and does not reach.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <set>
#include <utility>

#include "game/game.h"
#include "game/rounding.h"
#include "game/trig.h"

namespace vendra {
namespace {

using gfx::Bitmap;
using gfx::Colour;
using gfx::kBlack;
using gfx::kFuchsia;

constexpr int kPlaneWidth = 58;
constexpr int kPlaneHeight = 21;

// The source pixel (i, j) gets a colour of its own, never black or fuchsia.
Colour numbered(int i, int j) {
  return gfx::rgb(static_cast<std::uint8_t>(1 + i), static_cast<std::uint8_t>(1 + j), 7);
}

Bitmap numberedPlane() {
  Bitmap source(kPlaneWidth, kPlaneHeight);
  for (int j = 0; j < kPlaneHeight; ++j)
    for (int i = 0; i < kPlaneWidth; ++i) source.setPixel(i, j, numbered(i, j));
  return source;
}

// The rotation target as the game has it: 64 x 64, plain fuchsia.
Bitmap freshTarget() {
  return Bitmap(64, 64, kFuchsia);
}

struct Coverage {
  int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
  std::set<std::pair<int, int>> points;   // target points the copy reached
  std::set<std::pair<int, int>> sources;  // source pixels that are still seen
};

Coverage coverageOf(const Bitmap& target) {
  Coverage c;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) {
      const Colour colour = target.pixel(x, y);
      if (colour == kFuchsia) continue;
      c.points.insert({x, y});
      c.sources.insert({static_cast<int>((colour >> 16) & 0xFF) - 1,
                        static_cast<int>((colour >> 8) & 0xFF) - 1});
      c.minX = std::min(c.minX, x);
      c.maxX = std::max(c.maxX, x);
      c.minY = std::min(c.minY, y);
      c.maxY = std::max(c.maxY, y);
    }
  return c;
}

// Turns the upright `source` into `target` by `heading` degrees as a play
// tick does: the clearing phase, then the copying phase.
void rotateSprite(const Bitmap& source, Bitmap& target, int width, int height, int fillX, int fillY,
                  double heading) {
  Game::ClearRotationTarget(target, fillX, fillY);
  Game::CopyRotated(source, target, width, height, heading);
}

struct QuarterTurn {
  double heading;
  int minX, maxX, minY, maxY;  // covered area inside the target
  int pixelsSeen;              // source pixels that survive the copy
};

class RotationQuarterTurns : public ::testing::TestWithParam<QuarterTurn> {};

TEST_P(RotationQuarterTurns, CoversTheAreaTheRulesGive) {
  const QuarterTurn& turn = GetParam();
  const Bitmap source = numberedPlane();
  Bitmap target = freshTarget();
  rotateSprite(source, target, kPlaneWidth, kPlaneHeight, 10, 10, turn.heading);
  const Coverage c = coverageOf(target);
  EXPECT_EQ(c.minX, turn.minX);
  EXPECT_EQ(c.maxX, turn.maxX);
  EXPECT_EQ(c.minY, turn.minY);
  EXPECT_EQ(c.maxY, turn.maxY);
  EXPECT_EQ(static_cast<int>(c.sources.size()), turn.pixelsSeen);
}

INSTANTIATE_TEST_SUITE_P(Plane, RotationQuarterTurns,
                         ::testing::Values(QuarterTurn{0, 0, 57, 18, 38, 58 * 21},
                                           // Column 0 lands on row -1 and is lost.
                                           QuarterTurn{90, 19, 39, 0, 56, 57 * 21},
                                           QuarterTurn{180, 1, 58, 18, 38, 58 * 21},
                                           QuarterTurn{270, 19, 39, 0, 57, 58 * 21}),
                         [](const auto& info) {
                           return "Heading" + std::to_string(static_cast<int>(info.param.heading));
                         });

TEST(RotationTest, HeadingZeroCopiesUnturnedEighteenRowsDown) {
  const Bitmap source = numberedPlane();
  Bitmap target = freshTarget();
  rotateSprite(source, target, kPlaneWidth, kPlaneHeight, 10, 10, 0);
  for (int j = 0; j < kPlaneHeight; ++j)
    for (int i = 0; i < kPlaneWidth; ++i) ASSERT_EQ(target.pixel(i, j + 18), numbered(i, j));
}

TEST(RotationTest, QuarterTurnsPutTheSourceEdgesWhereExpected) {
  const Bitmap source = numberedPlane();
  Bitmap target = freshTarget();

  // Half a turn: the tail column 0 lands on column 58, rows upside down.
  rotateSprite(source, target, kPlaneWidth, kPlaneHeight, 10, 10, 180);
  for (int y = 18; y <= 38; ++y) {
    const Colour c = target.pixel(58, y);
    EXPECT_EQ(static_cast<int>((c >> 16) & 0xFF) - 1, 0) << "row " << y;
  }
  EXPECT_EQ(target.pixel(58, 18 + 10), numbered(0, 10));  // the pivot row stays put

  // Pointing down: no pixel of column 0 survives; the pivot stays on (29, 28).
  target = freshTarget();
  rotateSprite(source, target, kPlaneWidth, kPlaneHeight, 10, 10, 90);
  const Coverage c = coverageOf(target);
  for (const auto& [i, j] : c.sources) EXPECT_NE(i, 0);
  EXPECT_EQ(target.pixel(29, 28), numbered(29, 10));
}

TEST(RotationTest, FortyFiveDegreesLeaveHoles) {
  const Bitmap source = numberedPlane();
  Bitmap target = freshTarget();
  rotateSprite(source, target, kPlaneWidth, kPlaneHeight, 10, 10, 45);
  EXPECT_EQ(coverageOf(target).points.size(), 1016u);
}

// The copying rule written as plainly as possible, with the library's
// rounding, to hold the game's faster copy to it at every heading.
void referenceCopy(const Bitmap& source, Bitmap& target, int width, int height, double heading) {
  const double h = heading / 57.29;
  const double c = trig::cos(h);
  const double s = trig::sin(h);
  for (int i = 0; i < width; ++i)
    for (int j = 0; j < height; ++j) {
      const double u = i - 29;
      const double v = j - 10;
      target.setPixel(static_cast<int>(std::lrint(u * c - v * s)) + 29,
                      static_cast<int>(std::lrint(u * s + v * c)) + 28, source.pixel(i, j));
    }
}

TEST(RotationTest, MatchesThePlainRuleAtManyHeadings) {
  const Bitmap source = numberedPlane();
  for (double heading = -30; heading < 470; heading += 0.37) {
    Bitmap expected = freshTarget();
    referenceCopy(source, expected, kPlaneWidth, kPlaneHeight, heading);
    Bitmap actual = freshTarget();
    Game::CopyRotated(source, actual, kPlaneWidth, kPlaneHeight, heading);
    ASSERT_EQ(actual.pixels(), expected.pixels()) << "heading " << heading;
  }
}

// The rotation's rounding without checks is Round wherever it is used: ties
// to even on both sides of zero, the ends of its range, and a random sample.
TEST(RoundSmallTest, IsRoundBelowTwoToThe31) {
  struct Case {
    double v;
    std::int32_t rounded;
  };
  const Case cases[] = {{0.0, 0},
                        {-0.0, 0},
                        {0.5, 0},
                        {1.5, 2},
                        {2.5, 2},
                        {-0.5, 0},
                        {-1.5, -2},
                        {-2.5, -2},
                        {0.49999999999999994, 0},
                        {-1e-300, 0},
                        {1073741824.5, 1073741824},
                        {-1073741825.5, -1073741826},
                        {2147483646.5, 2147483646},
                        {2147483646.9, 2147483647},
                        {-2147483646.5, -2147483646},
                        {-2147483646.9, -2147483647}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundSmall(c.v), c.rounded) << c.v;
    EXPECT_EQ(Round(c.v), c.rounded) << c.v;
  }
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> anywhere(-2147483646.0, 2147483646.0);
  std::uniform_real_distribution<double> near(-100.0, 100.0);
  for (int k = 0; k < 200000; ++k) {
    const double v = k % 2 ? anywhere(rng) : near(rng);
    ASSERT_EQ(RoundSmall(v), Round(v)) << v;
    ASSERT_EQ(RoundSmall(std::floor(v) + 0.5), Round(std::floor(v) + 0.5)) << v;
  }
}

TEST(RotationTest, AHeadingThatIsNoNumberCopiesNothing) {
  for (double heading : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    Bitmap target = freshTarget();
    Game::CopyRotated(numberedPlane(), target, kPlaneWidth, kPlaneHeight, heading);
    EXPECT_TRUE(coverageOf(target).points.empty());
  }
}

TEST(RotationTest, TheBombUsesItsOwnAreaAndTheSamePivot) {
  // The bomb's 46 x 26 picture turns about the same source pixel (29, 10).
  Bitmap source(46, 26);
  for (int j = 0; j < 26; ++j)
    for (int i = 0; i < 46; ++i) source.setPixel(i, j, numbered(i, j));
  Bitmap target = freshTarget();
  rotateSprite(source, target, 46, 26, 2, 2, 0);
  const Coverage c = coverageOf(target);
  EXPECT_EQ(c.points.size(), 46u * 26u);
  EXPECT_EQ(c.minY, 18);
  EXPECT_EQ(c.maxY, 43);
  EXPECT_EQ(target.pixel(29, 28), numbered(29, 10));
}

TEST(RotationTest, ASourceSmallerThanItsAreaCopiesOnlyWhatItHas) {
  // The missing pixels are skipped rather than read as black, which the
  // clearing could never remove again.
  Bitmap source(20, 5, gfx::rgb(9, 9, 9));
  Bitmap target = freshTarget();
  rotateSprite(source, target, kPlaneWidth, kPlaneHeight, 10, 10, 0);
  const Coverage c = coverageOf(target);
  EXPECT_EQ(c.points.size(), 20u * 5u);
  EXPECT_EQ(c.maxX, 19);
  EXPECT_EQ(c.maxY, 18 + 4);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_NE(target.pixel(x, y), kBlack);
}

TEST(RotationTest, ClearingRepaintsEverythingConnectedToTheFillPoint) {
  const Bitmap source = numberedPlane();
  Bitmap target = freshTarget();
  rotateSprite(source, target, kPlaneWidth, kPlaneHeight, 10, 10, 30);
  Game::ClearRotationTarget(target, 10, 10);
  EXPECT_TRUE(coverageOf(target).points.empty());
}

TEST(RotationTest, ABlackOutlineStaysAndShieldsWhatItEncloses) {
  // A black 5 x 5 ring with a coloured middle, in an otherwise plain plane.
  const Colour body = gfx::rgb(40, 50, 60);
  const Colour middle = gfx::rgb(200, 100, 0);
  Bitmap source(kPlaneWidth, kPlaneHeight, body);
  for (int j = 5; j <= 9; ++j)
    for (int i = 10; i <= 14; ++i)
      source.setPixel(i, j, (i == 10 || i == 14 || j == 5 || j == 9) ? kBlack : middle);

  Bitmap target = freshTarget();
  rotateSprite(source, target, kPlaneWidth, kPlaneHeight, 10, 10, 0);
  // The next tick clears (and copies nothing, to see what the clearing left).
  rotateSprite(source, target, 0, 0, 10, 10, 0);

  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool ring = x >= 10 && x <= 14 && y >= 23 && y <= 27;
      const bool edge = x == 10 || x == 14 || y == 23 || y == 27;
      const Colour expected = !ring ? kFuchsia : edge ? kBlack : middle;
      ASSERT_EQ(target.pixel(x, y), expected) << x << "," << y;
    }
}

TEST(RotationTest, ABlackFillPointClearsNothing) {
  Bitmap target = freshTarget();
  rotateSprite(numberedPlane(), target, kPlaneWidth, kPlaneHeight, 10, 10, 0);
  target.setPixel(10, 10, kBlack);
  const std::vector<Colour> before = target.pixels();
  Game::ClearRotationTarget(target, 10, 10);
  EXPECT_EQ(target.pixels(), before);
}

// TurnSprite keeps a turn that comes back (steady flight) instead of doing
// it again; whatever happens to the target and the source between turns,
// it must leave them as clearing and turning every time does. A random
// run of turns by a few headings (0 and -0 among them), pixels painted
// into the target or the source (black ones too, which shield what they
// enclose from the clearing), and clearings alone, against the plain
// clearing and turning, compared after every step.
TEST(TurnSpriteTest, LeavesWhatClearingAndTurningEveryTimeLeaves) {
  std::mt19937 generator(28);
  const double headings[] = {0.0, -0.0, 30, 30.5, 45, 90};
  const Colour colours[] = {kBlack, kFuchsia, gfx::rgb(10, 20, 30)};
  Bitmap source = numberedPlane();
  Bitmap remembered = freshTarget();
  Bitmap plain = freshTarget();
  TurnedSprite memo;
  const Rotation rotation{"", "", kPlaneWidth, kPlaneHeight, 10, 10};
  int kept = 0;
  double last = 1;
  for (int step = 0; step < 3000; ++step) {
    // Now and then all black is gone again, so that turns can be kept.
    if (step % 200 == 0) {
      source = numberedPlane();
      remembered = plain = freshTarget();
    }
    const unsigned what = generator() % 20;
    if (what < 16) {
      // Mostly the same heading again, as in steady flight.
      const double heading = what < 12 ? last : headings[generator() % std::size(headings)];
      last = heading;
      kept += memo.holds(source, remembered, heading);
      Game::TurnSprite(memo, source, remembered, rotation, heading);
      rotateSprite(source, plain, kPlaneWidth, kPlaneHeight, 10, 10, heading);
    } else if (what < 18) {
      const int x = static_cast<int>(generator() % 64), y = static_cast<int>(generator() % 64);
      const Colour c = colours[generator() % std::size(colours)];
      remembered.setPixel(x, y, c);
      plain.setPixel(x, y, c);
    } else if (what < 19) {
      source.setPixel(static_cast<int>(generator() % kPlaneWidth),
                      static_cast<int>(generator() % kPlaneHeight),
                      colours[generator() % std::size(colours)]);
    } else {
      Game::ClearRotationTarget(remembered, 10, 10);
      Game::ClearRotationTarget(plain, 10, 10);
    }
    ASSERT_EQ(remembered.pixels(), plain.pixels()) << "after step " << step;
  }
  // The run must have kept turns too, not only made them.
  EXPECT_GT(kept, 100);
}

}  // namespace
}  // namespace vendra
