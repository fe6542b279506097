// Tests of the flight model: the held arrows' speed limits, and the plane
// step's edges, top-edge turns, jitter, out-of-control drop, wrap, crash
// and drawing.
#include <gtest/gtest.h>

#include <set>

#include "game/game.h"
#include "game/trig.h"
#include "support/test_support.h"

namespace vendra {
namespace {

class FlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game->GameState = gsPlaying;
    // Speed 0 keeps the plane where it is put, so the rules act on exact
    // positions; the step itself never limits the speed.
    place(300, 200, 0, 0, 0);
  }
  void place(double x, double y, double heading, double speed, std::int32_t damage) {
    game->Plane.X = x;
    game->Plane.Y = y;
    game->Plane.Heading = heading;
    game->Plane.Speed = speed;
    game->Plane.Damage = damage;
  }
  TPlane& plane() { return game->Plane; }

  std::unique_ptr<Game> game = testing::startedGame();
};

TEST_F(FlightTest, ApplyControlsTurnsAndChangesSpeedThenWrapsAndClamps) {
  struct Case {
    bool up, down, left, right;
    double heading, speed;
    double expectedHeading, expectedSpeed;
    const char* what;
  };
  const Case cases[] = {
      {true, false, false, false, 0, 5, 358, 5, "Up turns by -2 and wraps below 0"},
      {false, true, false, false, 358, 5, 0, 5, "Down turns by +2 and wraps at 360"},
      {false, false, true, false, 358, 5, 358, 4.9, "Left lowers the speed by 0.1"},
      {false, false, false, true, 358, 6.45, 358, 6.5, "Right past 6.5 is held at 6.5"},
      {true, true, false, false, 10, 3, 10, 4, "Up and Down cancel; below 4 is raised to 4"},
  };
  for (const Case& c : cases) {
    game->UpHeld = c.up;
    game->DownHeld = c.down;
    game->LeftHeld = c.left;
    game->RightHeld = c.right;
    place(300, 200, c.heading, c.speed, 0);
    game->ApplyControls();
    EXPECT_EQ(plane().Heading, c.expectedHeading) << c.what;
    EXPECT_EQ(plane().Speed, c.expectedSpeed) << c.what;
  }
}

TEST_F(FlightTest, RepeatedSpeedStepsReachTheLimitsOnlyByClamping) {
  struct Case {
    bool right;
    int ticksBefore;
    double before;  // the speed after ticksBefore ticks, short of the limit
    double limit;   // held exactly at the limit by the next tick
  };
  const Case cases[] = {{true, 15, 6.499999999999995, 6.5}, {false, 10, 4.0000000000000036, 4.0}};
  for (const Case& c : cases) {
    plane().Speed = 5.0;
    game->RightHeld = c.right;
    game->LeftHeld = !c.right;
    for (int t = 0; t < c.ticksBefore; ++t) game->ApplyControls();
    EXPECT_EQ(plane().Speed, c.before);
    game->ApplyControls();
    EXPECT_EQ(plane().Speed, c.limit);
    game->ApplyControls();
    EXPECT_EQ(plane().Speed, c.limit);
  }
}

TEST_F(FlightTest, VelocityComesFromTheHeadingBeforeThisTicksTurns) {
  // Damage 3 jitters the heading, yet the move and the guns' velocity use
  // the heading as the controls left it.
  place(300, 200, 0, 5, 3);
  game->PlaneStep();
  EXPECT_EQ(game->vx, 5.0);
  EXPECT_EQ(game->vy, 0.0);
  EXPECT_EQ(plane().X, 305.0);
  EXPECT_EQ(plane().Y, 200.0);

  // At 90 the divisor 57.29 turns the plane a little past straight down, so
  // it drifts left (worked out to 40 digits with mpmath).
  place(300, 200, 90, 5, 0);
  game->PlaneStep();
  EXPECT_NEAR(game->vx, -0.0007923230827699298, 1e-12);
  EXPECT_NEAR(game->vy, 4.9999999372224129, 1e-12);
  EXPECT_EQ(plane().X, 300 + game->vx);
  EXPECT_EQ(plane().Y, 200 + game->vy);
}

TEST_F(FlightTest, EdgesAndWrapsAtTheirExactBounds) {
  struct Case {
    double x, y;
    double expectedX, expectedY;
    std::int32_t expectedState;
    const char* what;
  };
  const Case cases[] = {
      {300, 0, 300, 0, gsPlaying, "Y exactly 0 is not above the top edge"},
      {300, 540, 300, 540, gsPlaying, "Y exactly 540 is no crash"},
      {300, 540.5, 300, 540.5, gsGameOver, "Y 540.5 crashes"},
      {800, 200, 800, 200, gsPlaying, "X exactly 800 does not wrap"},
      {-58, 200, -58, 200, gsPlaying, "X exactly -58 does not wrap"},
      {800.5, 200, -58, 200, gsPlaying, "X 800.5 re-enters at -58 and stays"},
      {-58.5, 200, 800, 200, gsPlaying, "X -58.5 re-enters at 800 and stays"},
  };
  for (const Case& c : cases) {
    game->GameState = gsPlaying;
    game->Score = 0;
    place(c.x, c.y, 0, 0, 0);
    game->PlaneStep();
    EXPECT_EQ(plane().X, c.expectedX) << c.what;
    EXPECT_EQ(plane().Y, c.expectedY) << c.what;
    EXPECT_EQ(game->GameState, c.expectedState) << c.what;
    EXPECT_EQ(plane().Damage, 0) << c.what;
    EXPECT_EQ(game->Score, 0) << c.what;
  }
}

TEST_F(FlightTest, TopEdgeTurnsByTheUnnormalisedHeading) {
  struct Case {
    double heading, expected;
  };
  const Case cases[] = {
      {90, 75},      {270, 255}, {180, 165}, {270.5, 285.5},
      {89.5, 104.5}, {0, 15},    {350, 5},  // turned past 360 and normalised
      {361, 16},                            // above 270: +15, then normalised once
      {-2, 13},                             // below 90: +15
  };
  for (const Case& c : cases) {
    game->Score = 10;
    place(300, -1, c.heading, 0, 0);
    game->PlaneStep();
    EXPECT_EQ(plane().Heading, c.expected) << "from " << c.heading;
    EXPECT_EQ(plane().Y, 9.0);
    EXPECT_EQ(plane().Damage, 1);
    EXPECT_EQ(game->Score, 8);
  }
}

TEST_F(FlightTest, TopEdgeAtDamageSixLosesControlInTheSameTick) {
  place(300, -1, 0, 0, 6);
  game->PlaneStep();
  EXPECT_EQ(plane().Y, -1 + 10 + 5.0);
  EXPECT_EQ(plane().Damage, 7);
  EXPECT_EQ(game->Score, -2);
}

TEST_F(FlightTest, OutOfControlHoldsDamageAtSevenSinksAndTurns) {
  // Hits later in a tick can raise Damage above 7; the step brings it back.
  place(300, 200, 180, 0, 9);
  const std::uint64_t calls = game->Rng.calls();
  game->PlaneStep();
  EXPECT_EQ(plane().Damage, 7);
  EXPECT_EQ(plane().Y, 205.0);
  EXPECT_EQ(game->Rng.calls(), calls + 1);
  // Jitter of -9 .. 9 with the higher value, then one degree clockwise.
  const double turn = plane().Heading - 180;
  EXPECT_GE(turn, -9 + 1);
  EXPECT_LE(turn, 9 + 1);
  EXPECT_EQ(turn, std::nearbyint(turn));
}

TEST_F(FlightTest, JitterDrawsEveryWholeTurnFromMinusToPlusDamage) {
  std::set<double> turns;
  for (int t = 0; t < 400; ++t) {
    place(300, 200, 180, 0, 3);
    game->PlaneStep();
    turns.insert(plane().Heading - 180);
  }
  EXPECT_EQ(turns, (std::set<double>{-3, -2, -1, 0, 1, 2, 3}));
}

TEST_F(FlightTest, NoDamageDrawsNoRandomNumber) {
  place(300, 200, 45, 5, 0);
  const std::uint64_t calls = game->Rng.calls();
  game->PlaneStep();
  EXPECT_EQ(game->Rng.calls(), calls);
  EXPECT_EQ(plane().Heading, 45.0);
}

TEST_F(FlightTest, TheCrashComesAfterTheOutOfControlDrop) {
  place(300, 536, 0, 0, 7);
  game->PlaneStep();
  EXPECT_EQ(plane().Y, 541.0);
  EXPECT_EQ(game->GameState, gsGameOver);
}

TEST_F(FlightTest, DrawsTheTurnedPlaneAtTheRoundedPosition) {
  const gfx::Colour planeColour = game->PlaneSprite.pixel(0, 0);
  struct Case {
    double x, y;
    int left, top;  // ties to even
  };
  const Case cases[] = {{100.5, 200.5, 100, 200}, {101.5, 201.5, 102, 202}, {-10.4, 40.6, -10, 41}};
  for (const Case& c : cases) {
    game->BackBuffer.fill(gfx::kWhite);
    place(c.x, c.y, 0, 0, 0);
    game->PlaneStep();
    // At heading 0 the picture sits 18 rows below the sprite's top.
    for (int x = c.left; x < c.left + 58; ++x) {
      if (x < 0) continue;
      ASSERT_EQ(game->BackBuffer.pixel(x, c.top + 18), planeColour) << x;
      ASSERT_EQ(game->BackBuffer.pixel(x, c.top + 38), planeColour) << x;
      ASSERT_EQ(game->BackBuffer.pixel(x, c.top + 17), gfx::kWhite) << x;
      ASSERT_EQ(game->BackBuffer.pixel(x, c.top + 39), gfx::kWhite) << x;
    }
    EXPECT_EQ(game->BackBuffer.pixel(c.left + 58, c.top + 28), gfx::kWhite);
    if (c.left > 0) {
      EXPECT_EQ(game->BackBuffer.pixel(c.left - 1, c.top + 28), gfx::kWhite);
    }
  }
}

TEST_F(FlightTest, TheSpriteIsClearedAndTurnedEveryTick) {
  // Last tick's picture at heading 90 must not survive a tick at heading 0.
  place(300, 200, 90, 0, 0);
  game->PlaneStep();
  EXPECT_NE(game->PlaneRotated.pixel(29, 5), gfx::kFuchsia);
  place(300, 200, 0, 0, 0);
  game->PlaneStep();
  EXPECT_EQ(game->PlaneRotated.pixel(29, 5), gfx::kFuchsia);
  EXPECT_NE(game->PlaneRotated.pixel(5, 28), gfx::kFuchsia);
}

TEST_F(FlightTest, ACrashDoesNotEndTheTick) {
  // Through the whole play frame: after the crash the projectiles still
  // move and are drawn, and the picture is presented.
  place(300, 540.5, 0, 0, 0);
  TProjectile& shot = game->Projectiles[1];
  shot.Active = 1;
  shot.X = 600;
  shot.Y = 300;
  shot.Heading = 0;
  const testing::PictureCounter pictures(*game);
  game->PlayFrame();
  EXPECT_EQ(game->GameState, gsGameOver);
  EXPECT_EQ(shot.Y, 290.0);
  EXPECT_EQ(shot.Age, 1);
  EXPECT_EQ(game->BackBuffer.pixel(600, 290), game->BulletSprite.pixel(0, 0));
  EXPECT_EQ(pictures.count(), 1u);
  // The plane was drawn below the crash line (its nose, clear of the bomb
  // it carries).
  EXPECT_EQ(game->BackBuffer.pixel(300 + 50, 540 + 18), game->PlaneSprite.pixel(0, 0));
}

}  // namespace
}  // namespace vendra
