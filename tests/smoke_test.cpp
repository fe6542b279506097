// Tests of the smoke trail: a puff's life and pictures, the puffs a level
// sets up, the spawn rhythm and its records, the jitter's random numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

constexpr gfx::Colour kGround = gfx::rgb(10, 200, 10);
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class SmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TSmokePuff& puff : g.SmokePuffs) puff = TSmokePuff{0, 0, 7.0000000000000036};
    g.Plane.Damage = 4;
    g.Plane.SmokeTicks = 0;
    g.Plane.X = 600;
    g.Plane.Y = 300;
    g.BackBuffer.fill(kGround);
  }

  // One smoking tick on a clean picture.
  void tick() {
    g.BackBuffer.fill(kGround);
    g.SmokeStep();
  }

  // The smoke picture seen at (x, y): 1 to 6, or 0 for none.
  int pictureAt(int x, int y) const {
    const gfx::Colour c = g.BackBuffer.pixel(x, y);
    for (int k = 1; k <= 6; ++k)
      if (g.SmokeSprites[k].pixel(0, 0) == c) return k;
    return 0;
  }

  std::unique_ptr<Game> game = testing::startedGame();
  Game& g = *game;
};

TEST_F(SmokeTest, APuffShowsEachPictureInTurnForTwentyNineTicks) {
  g.Plane.SmokeTicks = 6;  // the first tick makes a spawn attempt
  g.Plane.X = 180;
  g.Plane.Y = 185;
  tick();
  ASSERT_EQ(g.SmokePuffs[1].X, 200);
  ASSERT_EQ(g.SmokePuffs[1].Y, 200);
  g.Plane.X = 500;  // later puffs are left elsewhere
  std::vector<int> pictures{pictureAt(210, 210)};
  for (int t = 2; t <= 32; ++t) {
    tick();
    pictures.push_back(pictureAt(210, 210));
    if (t == 30) {
      EXPECT_EQ(g.SmokePuffs[1].Frame, 6.000000000000003);
    }
  }
  // Frames 0.2 and 0.4 round to 0 and show the smallest puff.
  const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3,
                                     3, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 6, 6, 0, 0, 0};
  EXPECT_EQ(pictures, expected);
  for (int t = 33; t <= 35; ++t) tick();
  EXPECT_EQ(g.SmokePuffs[1].Frame, 7.0000000000000036);
  g.Plane.SmokeTicks = -100;  // no more spawns: the record stays free
  for (int t = 36; t <= 40; ++t) tick();
  EXPECT_EQ(g.SmokePuffs[1].Frame, 7.0000000000000036);
}

TEST_F(SmokeTest, PuffsSetUpByALevelShowNineTicksAndBlockSpawnsForTen) {
  for (int i = 1; i <= 6; ++i) g.SmokePuffs[i] = TSmokePuff{100 * i, 100, 4.0};
  g.Plane.SmokeTicks = 6;  // attempts in smoking ticks 1, 8 and 15
  g.Plane.X = 30;
  g.Plane.Y = 400;
  std::vector<int> pictures;
  for (int t = 1; t <= 14; ++t) {
    tick();
    pictures.push_back(pictureAt(610, 110));
    for (const TSmokePuff& puff : g.SmokePuffs) ASSERT_NE(puff.X, 50) << "tick " << t;
    if (t == 10) {
      EXPECT_EQ(g.SmokePuffs[1].Frame, 6.000000000000002);
    }
  }
  EXPECT_EQ(pictures, (std::vector<int>{4, 4, 5, 5, 5, 5, 5, 6, 6, 0, 0, 0, 0, 0}));
  tick();
  EXPECT_EQ(g.SmokePuffs[1].X, 50);
  EXPECT_EQ(g.SmokePuffs[1].Y, 415);
  EXPECT_DOUBLE_EQ(g.SmokePuffs[1].Frame, 0.2);
}

TEST_F(SmokeTest, OnlySmokingTicksCountAndAttemptsAreSevenApart) {
  // Records 1 to 5 busy: every attempt fails, and is spent all the same.
  for (int i = 1; i <= 5; ++i) g.SmokePuffs[i].Frame = 1;
  std::vector<int> attempts;
  int smoking = 0;
  for (int t = 1; t <= 40; ++t) {
    g.Plane.Damage = t % 3 == 0 ? 3 : 4;
    const TSmokePuff before = g.SmokePuffs[2];
    const int ticksBefore = g.Plane.SmokeTicks;
    const auto calls = g.Rng.calls();
    tick();
    if (g.Plane.Damage == 3) {
      EXPECT_EQ(g.Plane.SmokeTicks, ticksBefore);
      EXPECT_EQ(g.SmokePuffs[2].Frame, before.Frame);
      EXPECT_EQ(g.Rng.calls(), calls);
      continue;
    }
    ++smoking;
    if (g.Plane.SmokeTicks == 0) attempts.push_back(smoking);
    g.SmokePuffs[2].Frame = 1;  // keep the records busy
    for (int i = 1; i <= 5; ++i) g.SmokePuffs[i].Frame = 1;
  }
  EXPECT_EQ(attempts, (std::vector<int>{7, 14, 21}));
  EXPECT_EQ(g.SmokePuffs[6].Frame, 7.0000000000000036) << "record 6 is never taken";
}

TEST_F(SmokeTest, ASpawnTakesTheFirstFreeRecordAmongOneToFive) {
  const struct {
    std::vector<int> busy;
    int taken;  // 0: none
  } cases[] = {{{}, 1}, {{1, 2}, 3}, {{1, 2, 4}, 3}, {{1, 2, 3, 4, 5}, 0}, {{1, 2, 3, 4, 5, 6}, 0}};
  for (const auto& c : cases) {
    SetUp();
    for (int i : c.busy) g.SmokePuffs[i].Frame = 6;  // 6 is still showing
    g.Plane.SmokeTicks = 6;
    tick();
    for (int i = 1; i <= 6; ++i)
      EXPECT_EQ(g.SmokePuffs[i].X == 620, i == c.taken) << "record " << i;
  }
}

TEST_F(SmokeTest, ANewPuffSitsBesideTheRoundedPlane) {
  const struct {
    double planeX, planeY;
    int x, y;
  } cases[] = {{100.5, 50.5, 120, 65},
               {101.5, 51.5, 122, 67},
               {-20.5, 0.4, 0, 15},
               {-20.6, -0.6, -1, 14},
               // Only a scenario puts the plane there: the offsets wrap at 32 bits.
               {2147483647.0, 2147483640.0, kMin + 19, kMin + 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.planeX);
    SetUp();
    g.Plane.X = c.planeX;
    g.Plane.Y = c.planeY;
    g.Plane.SmokeTicks = 6;
    tick();
    EXPECT_EQ(g.SmokePuffs[1].X, c.x);
    EXPECT_EQ(g.SmokePuffs[1].Y, c.y);
  }
}

TEST_F(SmokeTest, PuffsAtTheEndsOf32BitsWrapTheirJitterOffScreen) {
  // Only a scenario puts puffs there; the jitter wraps like the game's
  // counters and every such puff lands far outside the picture.
  g.SmokePuffs[1] = TSmokePuff{kMax, kMax, 3};
  g.SmokePuffs[2] = TSmokePuff{kMin, kMin, 3};
  g.SmokePuffs[3] = TSmokePuff{kMax, kMin, 3};
  g.SmokePuffs[4] = TSmokePuff{kMin, kMax, 3};
  const auto calls = g.Rng.calls();
  tick();
  EXPECT_EQ(g.Rng.calls(), calls + 8) << "two numbers for each of the four puffs";
  for (const gfx::Colour c : g.BackBuffer.pixels()) ASSERT_EQ(c, kGround);
}

TEST_F(SmokeTest, JitterDrawsTwoNumbersPerShownPuffYFirst) {
  // A seed whose first two numbers differ, so that the order shows.
  std::uint32_t seed = 1;
  for (;; ++seed) {
    game = testing::startedGame(seed);
    RandomGenerator probe = game->Rng;
    if (probe.next(4) != probe.next(4)) break;
  }
  Game& h = *game;
  for (TSmokePuff& puff : h.SmokePuffs) puff = TSmokePuff{0, 0, 7};
  h.SmokePuffs[3] = TSmokePuff{100, 100, 2};
  h.Plane.Damage = 5;
  h.BackBuffer.fill(kGround);
  RandomGenerator expected = h.Rng;
  const int ry = expected.next(4);
  const int rx = expected.next(4);
  h.SmokeStep();
  EXPECT_EQ(h.Rng.calls(), expected.calls());
  const gfx::Colour smoke = h.SmokeSprites[2].pixel(0, 0);
  EXPECT_EQ(h.BackBuffer.pixel(100 + rx - 2, 100 + ry - 2), smoke);
  EXPECT_EQ(h.BackBuffer.pixel(100 + rx - 3, 100 + ry - 2), kGround);
  EXPECT_EQ(h.BackBuffer.pixel(100 + rx - 2, 100 + ry - 3), kGround);

  // No puff shown, no number drawn.
  h.SmokePuffs[3].Frame = 6.5;
  const auto calls = h.Rng.calls();
  h.SmokeStep();
  EXPECT_EQ(h.Rng.calls(), calls);
}

}  // namespace
}  // namespace vendra
