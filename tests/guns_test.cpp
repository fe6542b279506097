// Tests of the anti-aircraft guns: the aim and its odd corners, the 21-tick
// rhythm, the shared pool's slots 1 to 39, the barrel and the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

class GunsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TGun& gun : g.Guns) gun = TGun{};
    for (TProjectile& p : g.Projectiles) p = TProjectile{};
    g.Plane.X = 400;
    g.Plane.Y = 100;
    g.vx = 0;
    g.vy = 0;
    g.BackBuffer.fill(kGround);
  }

  TGun& aliveGun(int i, int x, int fireTicks = 0) {
    g.Guns[i] = TGun{x, 570, 1, 1, fireTicks};
    return g.Guns[i];
  }

  int activeCount() const {
    int n = 0;
    for (const TProjectile& p : g.Projectiles) n += p.Active;
    return n;
  }

  static constexpr gfx::Colour kGround = gfx::rgb(10, 200, 10);
  std::unique_ptr<Game> game = testing::startedGame();
  Game& g = *game;
};

struct AimCase {
  const char* name;
  double planeX, planeY, vx, vy;
  double heading;        // the shell's heading, the aim + 90
  int barrelX, barrelY;  // the barrel's far end
};

// Gun at (100, 570): the pivot is (116, 575).
const AimCase kAimCases[] = {
    {"straight above: dx 0 gives 270, straight up", 100, 300, 0, 0, 360, 116, 560},
    {"lead makes dx 0 for a plane 50 px left", 50, 300, 1, 0, 360, 116, 560},
    {"level with the gun, plane right: aim right", 300, 570, 0, 0, 90, 131, 575},
    {"level with the gun, plane left: still aims right", 0, 570, 0, 0, 90, 131, 575},
    {"above and right: up and to the right", 300, 100, 0, 0, 23.058054134345014, 122, 561},
    {"above and left: up and to the left", 0, 100, 0, 0, 347.980654791946, 113, 560},
    {"below and right: points up and away, left", 300, 600, 0, 0, 278.52990509854806, 101, 573},
    {"below and left: points up and away, right", 0, 600, 0, 0, 73.302440244363, 130, 571},
};

TEST_F(GunsTest, AimGivesShellHeadingAndBarrelEnd) {
  // An invisible gun picture so that the whole barrel shows.
  g.GunSprites[1] = gfx::Bitmap(1, 1, gfx::kFuchsia);
  g.GunSprites[1].setTransparent(true);
  for (const AimCase& c : kAimCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    aliveGun(1, 100, 20);
    g.Plane.X = c.planeX;
    g.Plane.Y = c.planeY;
    g.vx = c.vx;
    g.vy = c.vy;
    g.GunsStep();
    const TProjectile& shell = g.Projectiles[1];
    ASSERT_EQ(shell.Active, 1);
    EXPECT_NEAR(shell.Heading, c.heading, 1e-9);
    EXPECT_EQ(shell.X, 116);
    EXPECT_EQ(shell.Y, 575);
    EXPECT_EQ(shell.Age, 0);
    EXPECT_EQ(g.BackBuffer.pixel(116, 575), gfx::kBlack);
    EXPECT_EQ(g.BackBuffer.pixel(c.barrelX, c.barrelY), gfx::kBlack);
  }
}

TEST_F(GunsTest, BarrelIsTwoPixelsWideAndUnderTheGun) {
  aliveGun(1, 100);
  g.Plane.X = 100;  // straight up: the barrel runs from y 575 up to 560
  g.GunsStep();
  const gfx::Colour gun = g.GunSprites[1].pixel(0, 0);
  EXPECT_EQ(g.BackBuffer.pixel(116, 572), gun);  // the gun covers the barrel's foot
  for (int y = 560; y < 570; ++y) {
    int black = 0;
    for (int x = 110; x < 123; ++x) black += g.BackBuffer.pixel(x, y) == gfx::kBlack;
    EXPECT_EQ(black, 2) << "row " << y;
  }
  EXPECT_EQ(g.BackBuffer.pixel(116, 558), kGround);
}

TEST_F(GunsTest, FiresEveryTwentyFirstTick) {
  aliveGun(1, 100, 0);
  std::vector<int> firingTicks;
  for (int tick = 1; tick <= 70; ++tick) {
    const int before = activeCount();
    g.GunsStep();
    if (activeCount() > before) firingTicks.push_back(tick);
  }
  EXPECT_EQ(firingTicks, (std::vector<int>{21, 42, 63}));
  EXPECT_EQ(g.Guns[1].FireTicks, 7);
}

TEST_F(GunsTest, TwoGunsInOneTickTakeConsecutiveFreeRecords) {
  g.Projectiles[1].Active = 1;
  g.Projectiles[3].Active = 1;
  aliveGun(1, 100, 20);
  aliveGun(2, 300, 20);
  g.GunsStep();
  EXPECT_EQ(g.Projectiles[2].Active, 1);
  EXPECT_EQ(g.Projectiles[2].X, 116);
  EXPECT_EQ(g.Projectiles[4].Active, 1);
  EXPECT_EQ(g.Projectiles[4].X, 316);
  EXPECT_EQ(activeCount(), 4);
}

TEST_F(GunsTest, GunsUseRecordsOneToThirtyNineOnly) {
  for (int i = 1; i <= 38; ++i) g.Projectiles[i].Active = 1;
  aliveGun(1, 100, 20);
  g.GunsStep();
  EXPECT_EQ(g.Projectiles[39].Active, 1) << "record 39 is still a gun's";

  // 1 to 39 taken: no shell, although 40 is free, and the attempt is spent.
  aliveGun(2, 300, 20);
  g.Guns[1].FireTicks = 20;
  g.GunsStep();
  EXPECT_EQ(g.Projectiles[40].Active, 0);
  EXPECT_EQ(g.Guns[1].FireTicks, 0);
  EXPECT_EQ(g.Guns[2].FireTicks, 0);

  // A record freed now is not taken until the next attempt, 21 ticks on.
  g.Projectiles[5].Active = 0;
  for (int tick = 1; tick <= 20; ++tick) g.GunsStep();
  EXPECT_EQ(g.Projectiles[5].Active, 0);
  g.GunsStep();
  EXPECT_EQ(g.Projectiles[5].Active, 1);
}

TEST_F(GunsTest, AGunAtTheEndsOf32BitsWrapsItsMuzzle) {
  // Only a scenario can place a gun there: the muzzle's offsets wrap like
  // the game's counters. Both guns aim so that their barrels stay far off
  // the picture (a barrel whose end wraps round would cross it).
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  g.Guns[1] = TGun{kMax, kMax, 1, 1, 20};
  g.Guns[2] = TGun{kMax - 10, 0, 1, 1, 20};
  g.GunsStep();
  EXPECT_EQ(g.Projectiles[1].X, kMin + 15);
  EXPECT_EQ(g.Projectiles[1].Y, kMin + 4);
  EXPECT_EQ(g.Projectiles[2].X, kMin + 5);
  EXPECT_EQ(g.Projectiles[2].Y, 5);
  for (const gfx::Colour c : g.BackBuffer.pixels()) ASSERT_EQ(c, kGround);
}

TEST_F(GunsTest, DestroyedAbsentAndUnknownStates) {
  struct Case {
    int state;
    bool drawsWreck;
  };
  for (const Case c : {Case{2, true}, Case{0, false}, Case{3, false}, Case{-1, false}}) {
    SCOPED_TRACE(c.state);
    SetUp();
    g.Guns[1] = TGun{100, 570, c.state, 1, 20};
    g.GunsStep();
    EXPECT_EQ(g.Guns[1].FireTicks, 20);
    EXPECT_EQ(activeCount(), 0);
    EXPECT_EQ(g.BackBuffer.pixel(110, 580), c.drawsWreck ? g.GunSprites[2].pixel(0, 0) : kGround);
    EXPECT_EQ(g.BackBuffer.pixel(116, 565), kGround) << "no barrel";
  }
}

}  // namespace
}  // namespace vendra
