// Tests of the projectile step: moves and wraps at exact bounds, landing on
// the ground targets with their closed ranges, hits on the plane, and
// records freed in an update that are still landed, tested and drawn.
#include <gtest/gtest.h>

#include "game/game.h"
#include "game/trig.h"
#include "support/test_support.h"

namespace vendra {
namespace {

class ProjectilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game->GameState = gsPlaying;
    // The plane well away from the ground and the shots.
    game->Plane.X = 400;
    game->Plane.Y = 100;
    game->Plane.Heading = 0;
    game->BackBuffer.fill(gfx::kWhite);
  }
  // Puts record k in flight. Heading 0 moves exactly 10 pixels up and
  // leaves X unchanged (sin 0 is 0), which keeps the bounds exact.
  TProjectile& shoot(int k, double x, double y, double heading = 0, std::int32_t age = 0) {
    TProjectile& p = game->Projectiles[k];
    p = TProjectile{1, x, y, heading, age};
    return p;
  }
  gfx::Colour bullet() const { return game->BulletSprite.pixel(0, 0); }

  std::unique_ptr<Game> game = testing::startedGame();
};

TEST_F(ProjectilesTest, ARecordNotInFlightIsNeitherMovedNorDrawn) {
  for (std::int32_t active : {0, 2, -1}) {
    TProjectile& p = game->Projectiles[7];
    p = TProjectile{active, 300, 300, 90, 5};
    game->ProjectilesStep();
    EXPECT_EQ(p.Active, active);
    EXPECT_EQ(p.X, 300.0);
    EXPECT_EQ(p.Y, 300.0);
    EXPECT_EQ(p.Age, 5);
  }
  for (gfx::Colour c : game->BackBuffer.pixels()) ASSERT_EQ(c, gfx::kWhite);
}

// Ten pixels along the heading, 0 up and 90 right, degrees divided by 57.29
// (so 90 is not quite a right angle, and 450 is not quite 90). The points
// were worked out to 40 digits with mpmath.
TEST_F(ProjectilesTest, MovesTenPixelsAlongItsHeading) {
  const struct {
    double heading, x, y;
  } cases[] = {
      {0, 300.0, 290.0},
      {90, 309.99999987444483, 300.00158464616554},
      {135, 307.06938684104306, 307.07274838317378},
      {270, 290.00000112999655, 299.99524606166255},
      {450, 309.9999968611208, 300.00792323003186},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    TProjectile& p = shoot(1, 300, 300, c.heading);
    game->ProjectilesStep();
    EXPECT_NEAR(p.X, c.x, 1e-9);
    EXPECT_NEAR(p.Y, c.y, 1e-9);
    EXPECT_EQ(p.Heading, c.heading);
    EXPECT_EQ(p.Age, 1);
    EXPECT_EQ(p.Active, 1);
  }
}

TEST_F(ProjectilesTest, WrapsAtTheSidesWithTwoPlainTests) {
  struct Case {
    double x, heading;
    double expectedX;
    int drawnX;
    const char* what;
  };
  const Case cases[] = {
      {795, 90, 0, 0, "to about 805, then to 0"},
      {7, 270, 800, 800, "to about -3, put at 800 and left there"},
      {800, 0, 800, 800, "exactly 800 is not wrapped"},
      {0, 0, 0, 0, "exactly 0 is not wrapped"},
  };
  for (const Case& c : cases) {
    game->BackBuffer.fill(gfx::kWhite);
    TProjectile& p = shoot(1, c.x, 300, c.heading);
    game->ProjectilesStep();
    EXPECT_EQ(p.X, c.expectedX) << c.what;
    // Drawn at x 800, the bullet lies just outside the picture.
    const int y = static_cast<int>(std::lrint(p.Y));
    if (c.drawnX < 800) {
      EXPECT_EQ(game->BackBuffer.pixel(c.drawnX, y), bullet()) << c.what;
    } else {
      EXPECT_EQ(game->BackBuffer.pixel(799, y), gfx::kWhite) << c.what;
    }
  }
}

TEST_F(ProjectilesTest, LandsOnlyBelowTheGroundLine) {
  struct Case {
    double startY;
    bool lands;
  };
  for (const Case& c : {Case{585, false}, Case{585.5, true}}) {
    game->Score = 0;
    game->Guns[1] = TGun{100, 570, 1, 1, 0};
    TProjectile& p = shoot(1, 110, c.startY);
    game->ProjectilesStep();
    EXPECT_EQ(p.Active, c.lands ? 0 : 1) << c.startY;
    EXPECT_EQ(game->Guns[1].State, c.lands ? 2 : 1) << c.startY;
    EXPECT_EQ(game->Score, c.lands ? 20 : 0) << c.startY;
  }
}

TEST_F(ProjectilesTest, AShotExpiringAsItLandsStillDestroysAGun) {
  game->Guns[3] = TGun{100, 570, 1, 1, 0};
  TProjectile& p = shoot(1, 107, 590, 0, 80);
  game->ProjectilesStep();
  EXPECT_EQ(p.Age, 81);
  EXPECT_EQ(p.Active, 0);
  EXPECT_EQ(game->Guns[3].State, 2);
  EXPECT_EQ(game->Guns[3].Hits, 0);
  EXPECT_EQ(game->Score, 20);
}

// One target of each kind at X 100 and a landing shot at X: hit or not.
struct RangeCase {
  enum Kind { kGun, kCrate, kOil } kind;
  double x;
  bool hit;
};

std::string rangeCaseName(const ::testing::TestParamInfo<RangeCase>& info) {
  static const char* const kNames[] = {"Gun", "Crate", "Oil"};
  return std::string(kNames[info.param.kind]) + "Case" + std::to_string(info.index);
}

class LandingRanges : public ProjectilesTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(LandingRanges, ClosedRangesOfTheShotsX) {
  const RangeCase& c = GetParam();
  if (c.kind == RangeCase::kGun) game->Guns[2] = TGun{100, 570, 1, 1, 0};
  if (c.kind == RangeCase::kCrate) game->Crates[2] = TCrate{100, 566, 1};
  if (c.kind == RangeCase::kOil) game->OilTanks[2] = TOilTank{100, 567, 1};
  shoot(1, c.x, 590);
  game->ProjectilesStep();
  const std::int32_t state = c.kind == RangeCase::kGun     ? game->Guns[2].State
                             : c.kind == RangeCase::kCrate ? game->Crates[2].State
                                                           : game->OilTanks[2].State;
  if (c.hit) {
    EXPECT_EQ(game->Score, c.kind == RangeCase::kGun ? 20 : 7);
    EXPECT_GE(state, 2);
    EXPECT_LE(state, c.kind == RangeCase::kGun ? 2 : 3);
  } else {
    EXPECT_EQ(game->Score, 0);
    EXPECT_EQ(state, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, LandingRanges,
    ::testing::Values(
        // Gun at 100: 93 to 137.
        RangeCase{RangeCase::kGun, 92.5, false}, RangeCase{RangeCase::kGun, 93, true},
        RangeCase{RangeCase::kGun, 107, true}, RangeCase{RangeCase::kGun, 137, true},
        RangeCase{RangeCase::kGun, 137.5, false}, RangeCase{RangeCase::kGun, 138, false},
        // Crate at 100: 96 to 124.
        RangeCase{RangeCase::kCrate, 95.5, false}, RangeCase{RangeCase::kCrate, 96, true},
        RangeCase{RangeCase::kCrate, 124, true}, RangeCase{RangeCase::kCrate, 124.5, false},
        // Oil tank at 100: 96 to 120.
        RangeCase{RangeCase::kOil, 95.5, false}, RangeCase{RangeCase::kOil, 96, true},
        RangeCase{RangeCase::kOil, 120, true}, RangeCase{RangeCase::kOil, 120.5, false}),
    rangeCaseName);

TEST_F(ProjectilesTest, AGunWithHitsToSpareLosesOneAndStands) {
  game->Guns[1] = TGun{100, 570, 1, 2, 0};
  shoot(1, 110, 590);
  game->ProjectilesStep();
  EXPECT_EQ(game->Guns[1].Hits, 1);
  EXPECT_EQ(game->Guns[1].State, 1);
  EXPECT_EQ(game->Score, 0);
}

TEST_F(ProjectilesTest, TargetsAlreadyDownAreLeftAlone) {
  game->Guns[1] = TGun{100, 570, 0, 1, 0};
  game->Guns[2] = TGun{100, 570, 2, 0, 0};
  game->Crates[1] = TCrate{100, 566, 2};
  game->Crates[2] = TCrate{100, 566, 3};
  game->OilTanks[1] = TOilTank{100, 567, 3};
  const std::uint64_t calls = game->Rng.calls();
  TProjectile& p = shoot(1, 110, 590);
  game->ProjectilesStep();
  EXPECT_EQ(p.Active, 0);
  EXPECT_EQ(game->Guns[1].State, 0);
  EXPECT_EQ(game->Guns[1].Hits, 1);
  EXPECT_EQ(game->Guns[2].State, 2);
  EXPECT_EQ(game->Guns[2].Hits, 0);
  EXPECT_EQ(game->Crates[1].State, 2);
  EXPECT_EQ(game->Crates[2].State, 3);
  EXPECT_EQ(game->OilTanks[1].State, 3);
  EXPECT_EQ(game->Score, 0);
  EXPECT_EQ(game->Rng.calls(), calls);
}

TEST_F(ProjectilesTest, OneLandingWrecksEveryTargetInRangeDrawingInIndexOrder) {
  // Four targets in range; the wrecks take the draws in the order crate 1,
  // oil tank 1, crate 2, oil tank 2. A seed whose second and third draws
  // differ tells that order from "all crates, then all tanks".
  std::uint32_t seed = 1;
  std::int32_t draws[4] = {};
  for (;; ++seed) {
    RandomGenerator probe(seed);
    for (auto& d : draws) d = probe.next(2) + 2;
    if (draws[1] != draws[2]) break;
  }
  game->Rng.seed(seed);
  game->Crates[1] = TCrate{100, 566, 1};
  game->OilTanks[1] = TOilTank{100, 567, 1};
  game->Crates[2] = TCrate{105, 566, 1};
  game->OilTanks[2] = TOilTank{105, 567, 1};
  shoot(1, 110, 590);
  game->ProjectilesStep();
  EXPECT_EQ(game->Crates[1].State, draws[0]);
  EXPECT_EQ(game->OilTanks[1].State, draws[1]);
  EXPECT_EQ(game->Crates[2].State, draws[2]);
  EXPECT_EQ(game->OilTanks[2].State, draws[3]);
  EXPECT_EQ(game->Rng.calls(), 4u);
  EXPECT_EQ(game->Score, 28);
}

TEST_F(ProjectilesTest, AShotLandingUnderTheLowPlaneScoresAndDamagesInOneUpdate) {
  // The plane at (100, 544), heading 0: (128, 578) lies in its lower
  // triangle, and in the range of a gun at 100.
  game->Plane.X = 100;
  game->Plane.Y = 544;
  game->Guns[1] = TGun{100, 570, 1, 1, 0};
  TProjectile& p = shoot(1, 128, 588);
  game->ProjectilesStep();
  EXPECT_EQ(p.Active, 0);
  EXPECT_EQ(game->Guns[1].State, 2);
  EXPECT_EQ(game->Plane.Damage, 1);
  EXPECT_EQ(game->Score, 20 - 2);
}

TEST_F(ProjectilesTest, EveryShotInsideThePlaneCountsAndAnyShotCanHitIt) {
  // Two records whose points both fall in the plane's box at (400, 100):
  // each damages it and costs 2, whoever fired it.
  shoot(1, 428, 132);  // moves to (428, 122), upper triangle
  shoot(2, 428, 144);  // moves to (428, 134), lower triangle
  shoot(3, 428, 138);  // moves to (428, 128), the pivot's row: no hit
  game->ProjectilesStep();
  EXPECT_EQ(game->Plane.Damage, 2);
  EXPECT_EQ(game->Score, -4);
  EXPECT_EQ(game->Projectiles[1].Active, 0);
  EXPECT_EQ(game->Projectiles[2].Active, 0);
  EXPECT_EQ(game->Projectiles[3].Active, 1);
}

TEST_F(ProjectilesTest, ThePointTestedAndDrawnIsRoundedTiesToEven) {
  // The plane at (400, 100), heading 0: row 128 is the pivot's row (no
  // hit), row 129 at x 428 lies in the lower triangle, and row 126 holds
  // the upper triangle from x 423 to 434. Halves away from zero would turn
  // both answers round.
  TProjectile& onRow = shoot(1, 428, 138.5);   // moves to y 128.5: row 128
  TProjectile& inside = shoot(2, 434.5, 136);  // moves to x 434.5: column 434
  game->ProjectilesStep();
  EXPECT_EQ(onRow.Active, 1);
  EXPECT_EQ(inside.Active, 0);
  EXPECT_EQ(game->Plane.Damage, 1);
  EXPECT_EQ(game->BackBuffer.pixel(428, 128), bullet());
  EXPECT_EQ(game->BackBuffer.pixel(428, 127), gfx::kWhite);
  EXPECT_EQ(game->BackBuffer.pixel(434, 126), bullet());
  EXPECT_EQ(game->BackBuffer.pixel(433, 126), gfx::kWhite);
}

TEST_F(ProjectilesTest, RecordsFreedInThisUpdateAreStillTestedAndDrawn) {
  // Through the top edge, into the plane's box above the screen.
  game->Plane.X = 100;
  game->Plane.Y = -30;
  TProjectile& high = shoot(1, 128, 5);
  // Through the top edge by less than a pixel: drawn across row 0.
  TProjectile& edge = shoot(2, 300, 9.4);
  // Expired by age in mid-screen.
  TProjectile& old = shoot(3, 500, 300, 0, 80);
  game->ProjectilesStep();

  EXPECT_EQ(high.Y, -5.0);
  EXPECT_EQ(high.Active, 0);
  EXPECT_EQ(game->Plane.Damage, 1);
  EXPECT_EQ(game->Score, -2);

  EXPECT_EQ(edge.Active, 0);
  EXPECT_EQ(game->BackBuffer.pixel(300, 0), bullet());
  EXPECT_EQ(game->BackBuffer.pixel(300, 1), bullet());

  EXPECT_EQ(old.Active, 0);
  EXPECT_EQ(game->BackBuffer.pixel(500, 290), bullet());

  // From the next update on they are skipped.
  game->BackBuffer.fill(gfx::kWhite);
  game->ProjectilesStep();
  EXPECT_EQ(old.Y, 290.0);
  EXPECT_EQ(game->Plane.Damage, 1);
  for (gfx::Colour c : game->BackBuffer.pixels()) ASSERT_EQ(c, gfx::kWhite);
}

TEST_F(ProjectilesTest, LivesForEightyOneUpdates) {
  TProjectile& p = shoot(1, 5, 500, 90);  // never drawn at x 800
  int drawn = 0;
  for (int t = 0; t < 100; ++t) {
    game->BackBuffer.fill(gfx::kWhite);
    game->ProjectilesStep();
    if (game->BackBuffer.pixel(static_cast<int>(std::lrint(p.X)), 500) == bullet()) ++drawn;
  }
  EXPECT_EQ(drawn, 81);
  EXPECT_EQ(p.Age, 81);
  EXPECT_EQ(p.Active, 0);
}

}  // namespace
}  // namespace vendra
