// Tests of the whole play tick: the stacking order of its steps, a shell
// moved and drawn in the tick it is fired, and a crash during the level's
// closing pause.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

class PlayFrameTest : public ::testing::Test {
 protected:
  // A quiet level-6 world: nothing on screen near the test point, nothing
  // that fires, and targets left intact so that the level goes on.
  void SetUp() override {
    game = testing::startedGame();
    Game& g = *game;
    g.Level = 6;
    g.SetupLevel(6);
    g.GameState = gsPlaying;
    g.PhaseTicks = 0;
    g.Plane.X = 600;
    g.Plane.Y = 100;
    g.Plane.Heading = 0;
    g.Plane.Speed = 5;
    g.Plane.Damage = 4;  // smoking, but no spawn in this tick
    g.Plane.SmokeTicks = 0;
    for (TSmokePuff& puff : g.SmokePuffs) puff.Frame = 7;
    for (TGun& gun : g.Guns) gun.State = 0;
    for (TProjectile& p : g.Projectiles) p = TProjectile{};
    for (TPalm& palm : g.Palms) palm.Shown = 0;
    for (TCloud& cloud : g.Clouds) cloud.Y = -200;
    for (int j = 1; j <= 6; ++j) {
      g.Crates[j] = TCrate{-200, 566, j == 6 ? 1 : 2};  // crate 6 intact, off screen
      g.OilTanks[j] = TOilTank{-200, 567, 2};
    }
    g.Bomb.State = bsExploded;  // past its blast: nothing drawn
    g.Bomb.X = 320;
    g.Bomb.Y = 800;
  }

  std::unique_ptr<Game> game;
};

// The layers that can cover the point (310, 565), from the bottom up, and
// the colour each shows there.
struct Layer {
  const char* name;
  void (*place)(Game&);
  gfx::Colour (*colour)(const Game&);
};

const Layer kLayers[] = {
    {"smoke",
     [](Game& g) {
       g.SmokePuffs[1] = TSmokePuff{300, 555, 3.0};
     },
     [](const Game& g) { return g.SmokeSprites[3].pixel(0, 0); }},
    {"plane",  // moves 5 right, its pivot lands on the point
     [](Game& g) {
       g.Plane.X = 276;
       g.Plane.Y = 537;
     },
     [](const Game& g) { return g.PlaneSprite.pixel(29, 10); }},
    {"gun",
     [](Game& g) {
       g.Guns[1] = TGun{294, 550, 1, 1, 0};
     },
     [](const Game& g) { return g.GunSprites[1].pixel(0, 0); }},
    {"projectile",
     [](Game& g) {
       g.Projectiles[1] = TProjectile{1, 310, 575, 0, 0};
     },
     [](const Game& g) { return g.BulletSprite.pixel(0, 0); }},
    {"palm",
     [](Game& g) {
       g.Palms[1] = TPalm{1, 300, 550, 1};
     },
     [](const Game& g) { return g.PalmSprites[1].pixel(0, 0); }},
    {"cloud",
     [](Game& g) {
       g.Clouds[1] = TCloud{1, 4, 304, 550};
     },
     [](const Game& g) { return g.CloudSprites[1].pixel(0, 0); }},
    {"crate",
     [](Game& g) {
       g.Crates[1] = TCrate{300, 550, 1};
     },
     [](const Game& g) { return g.CrateSprites[1].pixel(0, 0); }},
    {"oil tank",
     [](Game& g) {
       g.OilTanks[1] = TOilTank{300, 550, 1};
     },
     [](const Game& g) { return g.OilSprites[1].pixel(0, 0); }},
    {"blast",
     [](Game& g) {
       g.Bomb.State = bsExploded;
       g.Bomb.X = 320;
       g.Bomb.Y = 560;
     },
     [](const Game& g) { return g.BoomSprites[1].pixel(0, 0); }},
    {"carried bomb", [](Game& g) { g.Bomb.State = bsCarried; },
     [](const Game& g) { return g.BombSprite.pixel(29, 10); }},
};

TEST_F(PlayFrameTest, StepsStackInTheirOrder) {
  std::set<gfx::Colour> colours;
  for (const Layer& layer : kLayers) colours.insert(layer.colour(*game));
  ASSERT_EQ(colours.size(), std::size(kLayers)) << "the pictures must differ to tell them apart";

  for (std::size_t top = 0; top < std::size(kLayers); ++top) {
    SCOPED_TRACE(kLayers[top].name);
    SetUp();
    for (std::size_t i = 0; i <= top; ++i) kLayers[i].place(*game);
    game->PlayFrame();
    EXPECT_EQ(game->BackBuffer.pixel(310, 565), kLayers[top].colour(*game));
  }
}

TEST_F(PlayFrameTest, SmokeLiesUnderTheGrassAndThePanelOverAll) {
  Game& g = *game;
  g.SmokePuffs[1] = TSmokePuff{300, 575, 3.0};
  g.Clouds[1] = TCloud{1, 1, 291, 250};
  for (TCrate& crate : g.Crates) crate.State = 2;  // the level is done
  g.PlayFrame();
  EXPECT_EQ(g.BackBuffer.pixel(310, 585), g.GrassSprite.pixel(0, 0));
  EXPECT_EQ(g.BackBuffer.pixel(300, 260), g.LevelPanel.pixel(0, 0));
  EXPECT_EQ(g.PhaseTicks, 1);
}

TEST_F(PlayFrameTest, AShellIsMovedAndDrawnInTheTickItIsFired) {
  Game& g = *game;
  g.Plane.X = 100;  // moves to 105 first: the guns aim at the moved plane
  g.Guns[1] = TGun{400, 570, 1, 1, 20};
  g.PlayFrame();
  const TProjectile& shell = g.Projectiles[1];
  ASSERT_EQ(shell.Active, 1);
  EXPECT_EQ(shell.Age, 1);
  EXPECT_NEAR(shell.Heading, 354.5223782679584, 1e-9);
  EXPECT_NEAR(std::hypot(shell.X - 416, shell.Y - 575), 10, 1e-9);
  const int x = static_cast<int>(std::lrint(shell.X));
  const int y = static_cast<int>(std::lrint(shell.Y));
  EXPECT_EQ(g.BackBuffer.pixel(x, y), g.BulletSprite.pixel(0, 0));
  EXPECT_NE(g.BackBuffer.pixel(416, 575), g.BulletSprite.pixel(0, 0));
}

TEST_F(PlayFrameTest, CrashDuringTheClosingPause) {
  const struct {
    int phaseTicks;  // before the tick
    int state, level, phaseAfter;
  } cases[] = {
      {50, gsLevelIntro, 7, 0},  // the 51st tick: the next level wins
      {19, gsGameOver, 6, 20},   // the 20th tick: the game is over
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phaseTicks);
    SetUp();
    Game& g = *game;
    for (TCrate& crate : g.Crates) crate.State = 3;
    g.PhaseTicks = c.phaseTicks;
    g.Plane.X = 300;
    g.Plane.Y = 539;
    g.Plane.Heading = 90;
    g.Plane.Damage = 0;
    g.Clouds[2].X = 500;
    const int cloudSpeed = g.Clouds[2].Speed;
    g.PlayFrame();
    EXPECT_EQ(g.GameState, c.state);
    EXPECT_EQ(g.Level, c.level);
    EXPECT_EQ(g.PhaseTicks, c.phaseAfter);
    if (c.state == gsGameOver) {
      // The rest of the crash tick ran: the clouds still moved.
      EXPECT_EQ(g.Clouds[2].X, 500 - cloudSpeed);
      EXPECT_GT(g.Plane.Y, 540);
    }
  }
}

// A started game put straight into play: no level set up, so every target
// is at state 0 (none stands) and nothing fires.
TEST(PlayTick, AShotFromTheNoseFliesAheadOfThePlaneToTheLastBit) {
  auto game = testing::startedGame();
  Game& g = *game;
  g.GameState = gsPlaying;
  g.Plane.X = 100;
  g.Plane.Y = 200;
  g.Plane.Heading = 0;
  g.Plane.Speed = 5;
  g.FormKeyDown(kKeySpace);
  // The shot starts at the nose, (158, 229), heading 90. The plane moves
  // (5, 0) a tick, the shot 10 pixels at heading 90 with the divisor 57.29,
  // so not exactly across: the same doubles on every build, as the game's
  // own sin and cos give them.
  const struct {
    double planeX, shotX, shotY;
  } ticks[] = {
      {105, 167.99999987444482, 229.00158464616553},
      {110, 177.99999974888965, 229.00316929233105},
  };
  int tick = 0;
  for (const auto& t : ticks) {
    SCOPED_TRACE(++tick);
    g.Timer1Timer();
    const TProjectile& shot = g.Projectiles[1];
    EXPECT_EQ(g.Plane.X, t.planeX);
    EXPECT_EQ(g.Plane.Y, 200.0);
    EXPECT_EQ(g.Plane.Heading, 0.0);
    EXPECT_EQ(shot.Active, 1);
    EXPECT_EQ(shot.X, t.shotX);
    EXPECT_EQ(shot.Y, t.shotY);
    EXPECT_EQ(shot.Heading, 90.0);
    EXPECT_EQ(shot.Age, tick);
    // Ahead of the plane's box (x 105..162, then 110..167), the shot does
    // not hit it.
    EXPECT_EQ(g.Plane.Damage, 0);
    EXPECT_EQ(g.Score, -1);
    EXPECT_EQ(g.GameState, gsPlaying);
    // With no target standing the level's closing count runs.
    EXPECT_EQ(g.PhaseTicks, tick);
    // Without damage or targets no step draws a number.
    EXPECT_EQ(g.Rng.calls(), 0u);
  }
}

}  // namespace
}  // namespace vendra
