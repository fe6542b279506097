// Tests of the bomb: the turn towards straight down, the wrap, the ground
// line, the blast's reach, the blast's clock and pictures, and the quirk of
// a bomb released again while it lies exploded.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

// Background colour that marks a pixel as not drawn on. The picture tests work only while no
// picture drawn by the bomb has this same colour.
constexpr gfx::Colour kGround = gfx::rgb(10, 200, 10);

// gtest calls SetUp once before each test, and tests with a case table call it again to undo the
// previous case. It resets the targets, score, bomb and back buffer, but not the plane, the random
// generator or BombRotated, so a test that depends on those sets or samples them itself.
class BombTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (TGun& gun : g.Guns) gun = TGun{};
    // State 2 already counts as down and X -100 is out of the blast's reach, so a test's score
    // comes only from the targets it places.
    for (TCrate& crate : g.Crates) crate = TCrate{-100, 566, 2};
    for (TOilTank& tank : g.OilTanks) tank = TOilTank{-100, 567, 2};
    g.Score = 0;
    // A falling bomb that does not move: Speed 0 keeps X and Y exact.
    g.Bomb.State = bsFalling;
    g.Bomb.Speed = 0;
    g.Bomb.Heading = 100;
    g.Bomb.X = 400;
    g.Bomb.Y = 100;
    g.BackBuffer.fill(kGround);
  }

  // Scans the whole picture, so a stray drawing anywhere fails the test, not only one at the
  // expected place.
  bool bufferUntouched() const {
    const auto& px = g.BackBuffer.pixels();
    return std::all_of(px.begin(), px.end(), [](gfx::Colour c) { return c == kGround; });
  }

  // Must stay declared above the reference below it, which is bound to this object during
  // construction.
  std::unique_ptr<Game> game = testing::startedGame();
  Game& g = *game;
};

// Headings from 90 to 270, both included, lose one degree; the others gain one and wrap at 360, so
// 359.5 becomes 360.5 and then 0.5. Since 90 itself goes to 89, a bomb never settles on straight
// down.
TEST_F(BombTest, TurnsOneDegreeTowardsStraightDown) {
  const struct {
    double before, after;
  } cases[] = {
      {90, 89},   {89, 90},       {91, 90},     {0, 1},   {180, 179},
      {270, 269}, {270.5, 271.5}, {359.5, 0.5}, {359, 0}, {269.5, 268.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    SetUp();
    g.Bomb.Heading = c.before;
    g.BombStep();
    EXPECT_DOUBLE_EQ(g.Bomb.Heading, c.after);
    EXPECT_EQ(g.Bomb.State, bsFalling);
  }
}

TEST_F(BombTest, LevelReleasePointsStraightDownAfterNinetyTicks) {
  g.Bomb.Heading = 0;
  for (int tick = 1; tick <= 89; ++tick) g.BombStep();
  EXPECT_EQ(g.Bomb.Heading, 89);
  g.BombStep();
  EXPECT_EQ(g.Bomb.Heading, 90);
  // Past 90 the heading swings between 89 and 90 instead of holding still.
  g.BombStep();
  EXPECT_EQ(g.Bomb.Heading, 89);
}

// The turn comes before the move. Moving first, along 359, would leave X just short of 406 and Y
// off 100, and the exact comparisons would fail.
TEST_F(BombTest, MovesAlongItsTurnedHeading) {
  g.Bomb.Heading = 359;  // turns to 0: straight right, exactly
  g.Bomb.Speed = 6;
  g.BombStep();
  EXPECT_EQ(g.Bomb.X, 406);
  EXPECT_EQ(g.Bomb.Y, 100);
}

// Both bounds are strict: 800 and -10 stay, and only values beyond them wrap. The overshoot is
// dropped, so 801 and 800.0001 both land on -10.
TEST_F(BombTest, WrapsAtItsBounds) {
  const struct {
    double before, after;
  } cases[] = {{801, -10}, {800.0001, -10}, {800, 800}, {-10.5, 800},
               {-10, -10}, {-11, 800},      {400, 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    SetUp();
    g.Bomb.X = c.before;
    g.BombStep();
    EXPECT_EQ(g.Bomb.X, c.after);
  }
  // A bomb that moves onto 801 is put at -10.
  SetUp();
  // The heading turns to 0, so the step adds exactly 1 to X; the wrap then acts in the same tick,
  // after the move.
  g.Bomb.Heading = 359;
  g.Bomb.Speed = 1;
  g.Bomb.X = 800;
  g.BombStep();
  EXPECT_EQ(g.Bomb.X, -10);
}

TEST_F(BombTest, ExplodesOnlyBelowTheGroundLine) {
  g.Bomb.Y = 545;
  g.BombStep();
  EXPECT_EQ(g.Bomb.State, bsFalling);
  g.Bomb.Y = 545.01;
  g.BombStep();
  EXPECT_EQ(g.Bomb.State, bsExploded);
}

// Chooses the one live target of a case; the failure trace prints it as 0, 1 or 2.
enum class Kind { Gun, Crate, Oil };

TEST_F(BombTest, BlastReachesTargetsWithinTheirClosedRanges) {
  const struct {
    Kind kind;
    double bombX;
    bool hit;
  } cases[] = {
      {Kind::Gun, 59, true},     {Kind::Gun, 139, true},     {Kind::Gun, 100, true},
      {Kind::Gun, 58.9, false},  {Kind::Gun, 139.5, false},  {Kind::Crate, 54, true},
      {Kind::Crate, 134, true},  {Kind::Crate, 53.9, false}, {Kind::Crate, 134.5, false},
      {Kind::Oil, 52, true},     {Kind::Oil, 132, true},     {Kind::Oil, 51.9, false},
      {Kind::Oil, 132.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " at " << c.bombX);
    SetUp();
    // The gun is placed in every case but has State 0 unless it is the target. Its 3 hits show
    // that one blast downs a gun whatever hits it has left.
    g.Guns[2] = TGun{100, 570, c.kind == Kind::Gun ? 1 : 0, 3, 5};
    if (c.kind == Kind::Crate) g.Crates[2] = TCrate{100, 566, 1};
    if (c.kind == Kind::Oil) g.OilTanks[2] = TOilTank{100, 567, 1};
    g.Bomb.X = c.bombX;
    g.Bomb.Y = 546;
    // Counted just before the step, so the difference is what the blast alone drew: nothing for a
    // gun, one number for a crate or oil tank that is hit.
    const auto calls = g.Rng.calls();
    g.BombStep();
    ASSERT_EQ(g.Bomb.State, bsExploded);
    switch (c.kind) {
      case Kind::Gun:
        EXPECT_EQ(g.Guns[2].State, c.hit ? 2 : 1);
        EXPECT_EQ(g.Guns[2].Hits, c.hit ? 0 : 3);
        EXPECT_EQ(g.Score, c.hit ? 20 : 0);
        EXPECT_EQ(g.Rng.calls(), calls);
        break;
      case Kind::Crate:
      case Kind::Oil: {
        const int state = c.kind == Kind::Crate ? g.Crates[2].State : g.OilTanks[2].State;
        if (c.hit)
          EXPECT_TRUE(state == 2 || state == 3) << state;
        else
          EXPECT_EQ(state, 1);
        EXPECT_EQ(g.Score, c.hit ? 7 : 0);
        EXPECT_EQ(g.Rng.calls(), calls + (c.hit ? 1 : 0));
        break;
      }
    }
  }
}

// Only State 1 can be hit. Every target here is within reach, so State alone protects it, and none
// may use up a random number, which would shift all later draws.
TEST_F(BombTest, TargetsAlreadyDownAreLeftAlone) {
  g.Guns[1] = TGun{400, 570, 0, 1, 5};
  g.Guns[2] = TGun{400, 570, 2, 0, 5};
  g.Guns[3] = TGun{400, 570, 7, 1, 5};
  g.Crates[1] = TCrate{400, 566, 2};
  g.Crates[2] = TCrate{400, 566, 3};
  g.OilTanks[1] = TOilTank{400, 567, 2};
  g.OilTanks[2] = TOilTank{400, 567, 3};
  g.Bomb.Y = 546;
  const auto calls = g.Rng.calls();
  g.BombStep();
  EXPECT_EQ(g.Score, 0);
  EXPECT_EQ(g.Rng.calls(), calls);
  EXPECT_EQ(g.Guns[1].State, 0);
  EXPECT_EQ(g.Guns[1].Hits, 1);
  EXPECT_EQ(g.Guns[2].State, 2);
  EXPECT_EQ(g.Guns[3].State, 7);
  EXPECT_EQ(g.Crates[1].State, 2);
  EXPECT_EQ(g.Crates[2].State, 3);
  EXPECT_EQ(g.OilTanks[1].State, 2);
  EXPECT_EQ(g.OilTanks[2].State, 3);
}

TEST_F(BombTest, OneBlastScoresForEveryTargetInReachInCrateOilOrder) {
  g.Guns[1] = TGun{390, 570, 1, 1, 5};
  g.Guns[4] = TGun{420, 570, 1, 1, 5};
  g.Crates[1] = TCrate{380, 566, 1};
  g.OilTanks[1] = TOilTank{400, 567, 1};
  g.Crates[3] = TCrate{420, 566, 1};
  g.OilTanks[5] = TOilTank{900, 567, 1};  // out of reach
  g.Bomb.Y = 546;
  // A copy taken before the step replays the same numbers. Drawing from it in the order crate 1,
  // oil tank 1, crate 3 pins the order to slot by slot, crate before oil tank; going through all
  // crates first would give the second number to crate 3.
  RandomGenerator expected = g.Rng;
  g.BombStep();
  EXPECT_EQ(g.Score, 20 + 20 + 7 + 7 + 7);
  EXPECT_EQ(g.Guns[1].State, 2);
  EXPECT_EQ(g.Guns[4].State, 2);
  EXPECT_EQ(g.Crates[1].State, expected.next(2) + 2);
  EXPECT_EQ(g.OilTanks[1].State, expected.next(2) + 2);
  EXPECT_EQ(g.Crates[3].State, expected.next(2) + 2);
  EXPECT_EQ(g.OilTanks[5].State, 1);
  EXPECT_EQ(g.Rng.calls(), expected.calls());
}

TEST_F(BombTest, BlastShowsFromTheNextTickUntilItsClockReachesSixHundred) {
  g.Bomb.X = 400.5;  // drawn from Round(400.5) = 400
  g.Bomb.Y = 546;
  g.BombStep();
  EXPECT_EQ(g.Bomb.State, bsExploded);
  EXPECT_TRUE(bufferUntouched()) << "nothing is drawn in the tick of the explosion";

  // Once exploded, Y no longer places the bomb but counts ticks, one per step. The pictures keep
  // fixed rows, with the first at 10 left of the rounded X and the second at 3 right of it, drawn
  // over the first.
  g.BombStep();
  EXPECT_EQ(g.Bomb.Y, 547);
  const gfx::Colour boom1 = g.BoomSprites[1].pixel(0, 0);
  const gfx::Colour boom2 = g.BoomSprites[2].pixel(0, 0);
  EXPECT_EQ(g.BackBuffer.pixel(390, 555), boom1);
  EXPECT_EQ(g.BackBuffer.pixel(389, 555), kGround);
  EXPECT_EQ(g.BackBuffer.pixel(390, 554), kGround);
  EXPECT_EQ(g.BackBuffer.pixel(403, 565), boom2);
  EXPECT_EQ(g.BackBuffer.pixel(402, 580), boom1);
  EXPECT_EQ(g.BackBuffer.pixel(434, 594), boom2);
  EXPECT_EQ(g.BackBuffer.pixel(435, 594), kGround);
  EXPECT_EQ(g.BackBuffer.pixel(403, 564), boom1);

  // The clock advances before it is compared with 600: 598.99 becomes 599.99 and is drawn, 599
  // becomes 600 and is not.
  const struct {
    double before;
    bool drawn;
  } clock[] = {{598, true}, {598.5, true}, {598.99, true}, {599, false}, {650, false}};
  for (const auto& c : clock) {
    SCOPED_TRACE(c.before);
    g.BackBuffer.fill(kGround);
    g.Bomb.State = bsExploded;
    g.Bomb.Y = c.before;
    g.BombStep();
    EXPECT_EQ(g.BackBuffer.pixel(390, 555), c.drawn ? boom1 : kGround);
    EXPECT_EQ(g.Bomb.State, bsExploded);
  }
}

TEST_F(BombTest, ABlastAtTheEndsOf32BitsIsDrawnOffThePicture) {
  // Only a scenario can put the bomb there: the pictures' offsets from the
  // rounded X wrap like the game's counters and land outside the picture.
  for (const double x : {2147483647.0, 2147483646.6, -2147483648.0, -2147483647.5}) {
    SCOPED_TRACE(x);
    SetUp();
    g.Bomb.State = bsExploded;
    g.Bomb.X = x;
    // The clock goes to 551, well inside the drawn span, so the untouched buffer is due to X
    // alone. For example, 2147483647 + 3 wraps to -2147483646.
    g.Bomb.Y = 550;
    g.BombStep();
    EXPECT_EQ(g.Bomb.Y, 551);
    EXPECT_TRUE(bufferUntouched());
  }
}

TEST_F(BombTest, ReturnsToThePlaneOnceItsClockPassesSevenHundred) {
  const struct {
    double before;
    int state;
  } cases[] = {{699, bsExploded}, {699.5, bsCarried}, {700, bsCarried}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    g.Bomb.State = bsExploded;
    g.Bomb.Y = c.before;
    g.BombStep();
    EXPECT_EQ(g.Bomb.State, c.state);
    EXPECT_EQ(g.Bomb.Y, c.before + 1) << "the last tick still draws it at its old place";
  }
  // The last case left the bomb carried, so the next step copies the plane's place and heading,
  // without rounding.
  g.Plane.X = 123.5;
  g.Plane.Y = 222;
  g.Plane.Heading = 12;
  g.BombStep();
  EXPECT_EQ(g.Bomb.X, 123.5);
  EXPECT_EQ(g.Bomb.Y, 222);
  EXPECT_EQ(g.Bomb.Heading, 12);
}

TEST_F(BombTest, CarriedBombIsDrawnWithThePlane) {
  g.Bomb.State = bsCarried;
  g.Plane.X = 100.5;  // Round gives 100
  g.Plane.Y = 100;
  g.Plane.Heading = 0;
  g.BombStep();
  // At heading 0 the bomb picture lands 18 rows down in its target.
  const gfx::Colour bomb = g.BombSprite.pixel(0, 0);
  EXPECT_EQ(g.BackBuffer.pixel(100, 118), bomb);
  EXPECT_EQ(g.BackBuffer.pixel(145, 142), bomb);
  EXPECT_EQ(g.BackBuffer.pixel(99, 118), kGround);
  EXPECT_EQ(g.BackBuffer.pixel(146, 118), kGround);
  EXPECT_EQ(g.BackBuffer.pixel(100, 117), kGround);
}

// The release keeps the bomb where it lay and costs 5 points. The step turns it to 89 and moves it
// by the plane's speed, to about 564.9992, already below the ground line at 545. It explodes
// again, and the gun's 20 points make -5 into 15.
TEST_F(BombTest, ReleasedWhileExplodedItExplodesAgainNextTick) {
  g.Bomb.State = bsExploded;
  g.Bomb.X = 400;
  g.Bomb.Y = 560;
  g.Bomb.Heading = 90;
  g.Plane.Speed = 5;
  g.Guns[1] = TGun{400, 570, 1, 1, 5};
  g.FormKeyDown(kKeyCtrl);
  EXPECT_EQ(g.Bomb.State, bsFalling);
  EXPECT_EQ(g.Score, -5);
  g.BombStep();
  EXPECT_EQ(g.Bomb.State, bsExploded);
  EXPECT_NEAR(g.Bomb.Y, 565, 0.01);
  EXPECT_EQ(g.Guns[1].State, 2);
  EXPECT_EQ(g.Score, 15);
  EXPECT_TRUE(bufferUntouched());
}

TEST_F(BombTest, TargetIsClearedEveryTickEvenWhileExploded) {
  g.Bomb.State = bsExploded;
  // Past 600 and short of 700, so the bomb is neither drawn nor returned, yet its rotation target
  // must still be refilled.
  g.Bomb.Y = 650;
  g.BombRotated.setPixel(5, 5, gfx::rgb(200, 0, 0));
  g.BombRotated.setPixel(40, 50, gfx::rgb(0, 0, 200));
  g.BombStep();
  EXPECT_EQ(g.BombRotated.pixel(5, 5), gfx::kFuchsia);
  EXPECT_EQ(g.BombRotated.pixel(40, 50), gfx::kFuchsia);
}

}  // namespace
}  // namespace vendra
