// Tests of the plane hit test and the two helpers it is built from: the
// closed-range test, the segment crossing with its rules, and the four
// rays against the turned box.
#include <gtest/gtest.h>

#include <iterator>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

struct BetweenCase {
  double bound1, bound2, value;
  bool expected;
};

TEST(BetweenTest, ClosedRangeInEitherOrder) {
  const BetweenCase cases[] = {
      {5, 1, 3, true},      {1, 5, 3, true},   {1, 5, 5, true},          {5, 1, 5, true},
      {5, 1, 1, true},      {2, 2, 2, true},   {2, 2, 2.0000001, false}, {1, 5, 5.000001, false},
      {5, 1, 0.999, false}, {1, 5, -3, false},
  };
  for (const BetweenCase& c : cases)
    EXPECT_EQ(Game::Between(c.bound1, c.bound2, c.value), c.expected)
        << "Between(" << c.bound1 << ", " << c.bound2 << ", " << c.value << ")";
}

struct CrossingCase {
  TPoint p1, p2, p3, p4;
  TPoint expected;
  const char* why;
};

TEST(SegmentIntersectionTest, FollowsItsRules) {
  const TPoint none{-1, -1};
  const CrossingCase cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, {5, 5}, "two diagonals"},
      {{2, 2}, {3, 3}, {2, 3}, {3, 2}, {2, 2}, "(2.5, 2.5) rounds to even"},
      {{5, 0}, {5, 10}, {0, 10}, {10, 10}, {5, 10}, "rule 1, touching at an end"},
      {{0, 5}, {10, 5}, {3, 0}, {3, 9}, {3, 5}, "rule 2"},
      {{5, 0}, {5, 10}, {0, 0}, {10, 10}, {5, 5}, "vertical against sloped"},
      {{0, 0}, {10, 10}, {5, 0}, {5, 10}, {5, 5}, "sloped against vertical"},
      {{0, 5}, {10, 5}, {0, 0}, {10, 10}, {5, 5}, "horizontal against sloped"},
      {{0, 0}, {10, 10}, {0, 5}, {10, 5}, {5, 5}, "sloped against horizontal"},
      {{0, 0}, {10, 0}, {0, 5}, {10, 5}, none, "parallel"},
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, none, "collinear and overlapping"},
      {{0, 0}, {0, 10}, {5, 0}, {5, 10}, none, "two verticals"},
      {{0, 0}, {4, 4}, {0, 10}, {10, 0}, none, "crossing beyond the first segment's end"},
      {{5, 0}, {5, 4}, {0, 10}, {10, 10}, none, "rule 1, the vertical stops short"},
      {{0, 0}, {3, 9}, {0, 9}, {9, 0}, {2, 7}, "general crossing at (2.25, 6.75)"},
      // Rules 1 and 2 do not ask whether a segment has any length.
      {{4, 4}, {4, 4}, {0, 4}, {9, 4}, {4, 4}, "a point on a horizontal segment"},
      {{0, 4}, {9, 4}, {4, 4}, {4, 4}, {4, 4}, "a horizontal segment through a point"},
  };
  for (const CrossingCase& c : cases)
    EXPECT_EQ(Game::SegmentIntersection(c.p1, c.p2, c.p3, c.p4), c.expected) << c.why;
}

struct HitCase {
  double planeX, planeY, heading;
  int x, y;
  bool hit;
  const char* where;
};

class PlaneHitTestTest : public ::testing::TestWithParam<HitCase> {
 protected:
  std::unique_ptr<Game> game = testing::startedGame();
};

TEST_P(PlaneHitTestTest, AcceptsTheTwoLongSideTrianglesOnly) {
  const HitCase& c = GetParam();
  game->Plane.X = c.planeX;
  game->Plane.Y = c.planeY;
  game->Plane.Heading = c.heading;
  EXPECT_EQ(game->PlaneHitTest(c.x, c.y), c.hit) << c.where;
}

const HitCase kHitCases[] = {
    // Heading 0: corners (100, 118), (157, 118), (157, 138), (100, 138).
    HitCase{100, 100, 0, 128, 122, true, "upper triangle"},
    HitCase{100, 100, 0, 128, 134, true, "lower triangle"},
    HitCase{100, 100, 0, 126, 127, true, "just left of the pivot, above its row"},
    HitCase{100, 100, 0, 131, 127, true, "just right of the pivot, above its row"},
    HitCase{100, 100, 0, 128, 128, false, "the pivot's row"},
    HitCase{100, 100, 0, 105, 128, false, "tail triangle"},
    HitCase{100, 100, 0, 150, 128, false, "nose triangle"},
    HitCase{100, 100, 0, 125, 127, false, "outside the upper triangle, left"},
    HitCase{100, 100, 0, 132, 127, false, "outside the upper triangle, right"},
    HitCase{100, 100, 0, 128, 100, false, "above the box"},
    HitCase{100, 100, 0, 128, 150, false, "below the box"},
    // Heading 90: corners (139, 99), (139, 156), (119, 156), (119, 99).
    HitCase{100, 100, 90, 125, 128, true, "left triangle"},
    HitCase{100, 100, 90, 133, 128, true, "right triangle"},
    HitCase{100, 100, 90, 129, 128, false, "the pivot's column"},
    HitCase{100, 100, 90, 129, 110, false, "tail triangle"},
    // Pivot sums ending in .5 round to even: corners (100, 118), (158, 118),
    // (158, 138), (100, 138), where rounding halves away from zero would
    // give (101, 119), (158, 119), (158, 139), (101, 139).
    HitCase{100.5, 100.5, 0, 148, 122, false, "nose triangle, just below a diagonal"},
    HitCase{100.5, 100.5, 0, 128, 129, true, "lower triangle, just below the pivot"},
    // Heading 45: the turned offsets -13.43, 26.87, 12.73, -27.58 across are
    // rounded before the pivot's 129.6 is added, giving corners (117, 100),
    // (157, 141), (143, 155), (102, 115); rounding the sum once would put
    // the first three one pixel further left.
    HitCase{100.6, 100, 45, 135, 119, true, "upper triangle near the diagonal"},
    HitCase{100.6, 100, 45, 118, 103, false, "tail triangle near the diagonal"},
    // Near the top edge the up ray ends at y 0.
    HitCase{100, -30, 0, 128, -5, true, "upper triangle above the screen"},
    HitCase{100, -30, 0, 128, 1, false, "lower triangle, up ray stops at y 0"},
};

INSTANTIATE_TEST_SUITE_P(Boxes, PlaneHitTestTest, ::testing::ValuesIn(kHitCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The plane's turned box is made once for its place and heading and kept
// (Game::Memo): one game asked every case in turn, forwards and backwards,
// the plane moved between the calls, answers as a fresh game does.
TEST(PlaneHitTestMemo, FollowsThePlaneFromCallToCall) {
  auto game = testing::startedGame();
  for (const bool backwards : {false, true}) {
    for (std::size_t k = 0; k < std::size(kHitCases); ++k) {
      const HitCase& c = kHitCases[backwards ? std::size(kHitCases) - 1 - k : k];
      game->Plane.X = c.planeX;
      game->Plane.Y = c.planeY;
      game->Plane.Heading = c.heading;
      EXPECT_EQ(game->PlaneHitTest(c.x, c.y), c.hit) << c.where;
    }
  }
}

TEST(PlaneHitTestShape, IsNotTheRectangle) {
  // Over the whole box at heading 0, only the bow tie between the diagonals
  // and the long sides counts: fewer hits than the box has points, and no
  // hit outside the box.
  auto game = testing::startedGame();
  game->Plane.X = 100;
  game->Plane.Y = 100;
  game->Plane.Heading = 0;
  int hits = 0;
  for (int y = 110; y <= 146; ++y)
    for (int x = 90; x <= 167; ++x) {
      const bool hit = game->PlaneHitTest(x, y);
      if (!hit) continue;
      ++hits;
      EXPECT_TRUE(x >= 100 && x <= 157 && y >= 118 && y <= 138) << x << "," << y;
    }
  EXPECT_GT(hits, 0);
  EXPECT_LT(hits, 58 * 21);
}

}  // namespace
}  // namespace vendra
