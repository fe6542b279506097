// Tests of the key and mouse handlers: shots from the nose into the shared
// pool, the bomb key, the held arrows, the menu's buttons and the keys that
// leave the game-over screen.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

// The tests that loop over these run once in each state, to show where a key's effect depends on
// the screen and where it does not.
constexpr std::int32_t kStates[] = {gsMenu, gsPlaying, gsGameOver, gsLevelIntro};

// The shot starts at the plane's X + 29 and Y + 28 plus a turned offset of (29, 1), rounded, and
// its heading is the plane's plus 90. At heading 90 the offset is (-1, 29), so 100 + 29 - 1 = 128
// and 200 + 28 + 29 = 257. The sum of the headings is not reduced: 270 gives 360, not 0.
TEST(Space, AShotLeavesTheNoseTurnedWithThePlane) {
  struct Case {
    double heading, x, y, shotHeading;
  };
  const Case cases[] = {
      {0, 158, 229, 90},    {45, 149, 249, 135},  {90, 128, 257, 180},
      {180, 100, 227, 270}, {270, 130, 199, 360},
  };
  for (const Case& c : cases) {
    auto game = testing::startedGame();
    game->Plane.X = 100;
    game->Plane.Y = 200;
    game->Plane.Heading = c.heading;
    game->FormKeyDown(kKeySpace);
    const TProjectile& shot = game->Projectiles[1];
    EXPECT_EQ(shot.Active, 1) << c.heading;
    EXPECT_EQ(shot.X, c.x) << c.heading;
    EXPECT_EQ(shot.Y, c.y) << c.heading;
    EXPECT_EQ(shot.Heading, c.shotHeading) << c.heading;
    EXPECT_EQ(shot.Age, 0);
    // A started game has score 0 and a shot costs one point, so the score goes below zero at once.
    EXPECT_EQ(game->Score, -1);
  }
}

// Rounding the finished position instead would give 158 and 230 here, not 158.25 and 229.75. Both
// expected values are exact in binary, so they can be compared without a tolerance.
TEST(Space, OnlyTheTurnedOffsetIsRoundedThePlanesFractionStays) {
  auto game = testing::startedGame();
  game->Plane.X = 100.25;
  game->Plane.Y = 200.75;
  game->Plane.Heading = 359.5;  // not reduced: the shot's heading is 449.5
  game->FormKeyDown(kKeySpace);
  const TProjectile& shot = game->Projectiles[1];
  EXPECT_EQ(shot.X, 29 + 129.25);  // 29 cos a - sin a = 29.0..., rounds to 29
  EXPECT_EQ(shot.Y, 1 + 228.75);   // 29 sin a + cos a = 0.77..., rounds to 1
  EXPECT_EQ(shot.Heading, 449.5);
}

TEST(Space, TakesTheFirstFreeRecordWhoeverFreedItTheFortiethIncluded) {
  struct Case {
    int busyUpTo, alsoBusy;  // records 1..busyUpTo in flight, and alsoBusy
    int taken;               // 0: none, the pool is full
  };
  // In the first row records 1 to 3 and 5 are busy, so the gap at 4 is taken rather than the place
  // after the last busy one. The second leaves only record 40, the last index, and the third
  // leaves none.
  const Case cases[] = {{3, 5, 4}, {39, 0, 40}, {40, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busyUpTo);
    auto game = testing::startedGame();
    game->Plane.X = 100;
    game->Plane.Y = 200;
    game->Plane.Heading = 90;
    game->Score = 30;
    // Every record, in flight or not, holds an old shell's leftovers.
    for (int i = 1; i <= 40; ++i)
      game->Projectiles[i] = {i <= c.busyUpTo || i == c.alsoBusy ? 1 : 0, 700.0 + i, 2.0 * i, 1, i};
    game->FormKeyDown(kKeySpace);
    for (int i = 1; i <= 40; ++i) {
      const TProjectile& p = game->Projectiles[i];
      if (i == c.taken) {
        EXPECT_EQ(p.Active, 1);
        EXPECT_EQ(p.X, 128);
        EXPECT_EQ(p.Y, 257);
        EXPECT_EQ(p.Heading, 180);
        EXPECT_EQ(p.Age, 0);
      } else {
        EXPECT_EQ(p.Active, i <= c.busyUpTo || i == c.alsoBusy ? 1 : 0) << i;
        EXPECT_EQ(p.X, 700.0 + i) << i;
        EXPECT_EQ(p.Y, 2.0 * i) << i;
        EXPECT_EQ(p.Age, i) << i;
      }
    }
    // A press that finds no free record costs nothing: the score stays at 30 instead of dropping
    // to 29.
    EXPECT_EQ(game->Score, c.taken != 0 ? 29 : 30);
  }
}

TEST(Space, EveryPressFiresAndCostsUntilThePoolIsFull) {
  auto game = testing::startedGame();
  for (int press = 0; press < 45; ++press) game->FormKeyDown(kKeySpace);
  // Forty of the 45 presses find a free record and cost a point each; the last five change
  // nothing.
  EXPECT_EQ(game->Score, -40);
  for (const TProjectile& shot : game->Projectiles) EXPECT_EQ(shot.Active, 1);
}

// Neither key looks at the state, so both act even on the menu and the game-over screen. The shot
// costs 1 and the bomb 5, which makes -6.
TEST(SpaceAndCtrl, ActAndCostInEveryStateWithoutChangingIt) {
  for (std::int32_t state : kStates) {
    auto game = testing::startedGame();
    game->GameState = state;
    game->Plane.Speed = 5.37;
    game->FormKeyDown(kKeySpace);
    game->FormKeyDown(kKeyCtrl);
    EXPECT_EQ(game->GameState, state);
    EXPECT_EQ(game->Projectiles[1].Active, 1) << state;
    EXPECT_EQ(game->Bomb.State, bsFalling) << state;
    EXPECT_EQ(game->Bomb.Speed, 5.37) << state;
    EXPECT_EQ(game->Score, -6) << state;
  }
}

TEST(Ctrl, SetsTheBombFallingAgainWhateverItWasDoing) {
  for (std::int32_t bombState : {bsCarried, bsFalling, bsExploded}) {
    auto game = testing::startedGame();
    // The bomb gets values of its own so that the checks can tell what the key writes, State and
    // Speed, from what it must leave alone, the position and the heading.
    game->Bomb = TBomb{};
    game->Bomb.State = bombState;
    game->Bomb.X = 11.5;
    game->Bomb.Y = 622;
    game->Bomb.Heading = 73;
    game->Bomb.Speed = 4.0;
    game->Plane.Speed = 6.2;
    game->Score = 3;
    game->FormKeyDown(kKeyCtrl);
    EXPECT_EQ(game->Bomb.State, bsFalling);
    // The bomb takes over the plane's speed at the moment of the press, replacing the 4.0 it had.
    EXPECT_EQ(game->Bomb.Speed, 6.2);
    EXPECT_EQ(game->Score, -2);  // nothing stops a key at a negative score
    EXPECT_EQ(game->Bomb.X, 11.5);
    EXPECT_EQ(game->Bomb.Y, 622);
    EXPECT_EQ(game->Bomb.Heading, 73);
  }
}

TEST(SpaceAndCtrl, TheScoreWrapsAroundAtItsEndsInsteadOfOverflowing) {
  auto game = testing::startedGame();
  game->Score = INT32_MIN + 2;
  game->FormKeyDown(kKeyCtrl);
  // Taking 5 from INT32_MIN + 2 goes three below the minimum, which wraps to INT32_MAX - 2. Signed
  // overflow is undefined in C++, so a plain int subtraction would not guarantee this result.
  EXPECT_EQ(game->Score, INT32_MAX - 2);
  game->Score = INT32_MIN;
  game->FormKeyDown(kKeySpace);
  EXPECT_EQ(game->Score, INT32_MAX);
}

TEST(Arrows, KeyDownSetsAndKeyUpClearsOnlyItsOwnFlag) {
  struct Case {
    int key;
    bool Game::*flag;
  };
  const Case cases[] = {{kKeyLeft, &Game::LeftHeld},
                        {kKeyUp, &Game::UpHeld},
                        {kKeyRight, &Game::RightHeld},
                        {kKeyDown, &Game::DownHeld}};
  // Counting all four flags shows that the key set its own and no other. The braces widen each
  // bool to int before the sum.
  const auto heldCount = [](const Game& g) {
    return int{g.LeftHeld} + int{g.UpHeld} + int{g.RightHeld} + int{g.DownHeld};
  };
  for (std::int32_t state : kStates) {
    for (const Case& c : cases) {
      auto game = testing::startedGame();
      game->GameState = state;
      game->FormKeyDown(c.key);
      EXPECT_TRUE((*game).*c.flag);
      EXPECT_EQ(heldCount(*game), 1);
      // A held key sends further key-downs, so a second one must leave the flag set and not toggle
      // it.
      game->FormKeyDown(c.key);  // auto-repeat
      EXPECT_TRUE((*game).*c.flag);
      game->FormKeyUp(c.key);
      EXPECT_FALSE((*game).*c.flag);
      EXPECT_EQ(game->GameState, state);
    }
  }
}

TEST(KeyUp, KeysOtherThanTheArrowsDoNothing) {
  auto game = testing::startedGame();
  for (int key : {kKeyLeft, kKeyUp, kKeyRight, kKeyDown}) game->FormKeyDown(key);
  // Game over is the state in which a key-down of most of these codes would return to the menu, so
  // a key-up treated like a key-down would show here.
  game->GameState = gsGameOver;
  // The int{} around the two constants gives the list a single element type, which a braced list
  // in a range-for needs.
  for (int key : {int{kKeyCtrl}, int{kKeySpace}, 13, 27, 65, 16, 0}) game->FormKeyUp(key);
  EXPECT_TRUE(game->LeftHeld && game->UpHeld && game->RightHeld && game->DownHeld);
  EXPECT_EQ(game->GameState, gsGameOver);
  EXPECT_EQ(game->Score, 0);
}

// Any key without a job of its own returns from game over to the menu and does nothing in the
// other states. The second loop holds the exception: the six keys that fly and fire stay on the
// game-over screen, so a player still holding one does not skip it.
TEST(OtherKeys, LeaveOnlyTheGameOverScreen) {
  const int leaving[] = {13, 27, 65,  90,
                         16, 18, 112, 1000};  // Enter, Escape, letters, Shift, Alt, F1
  for (std::int32_t state : kStates) {
    for (int key : leaving) {
      auto game = testing::startedGame();
      game->GameState = state;
      game->FormKeyDown(key);
      EXPECT_EQ(game->GameState, state == gsGameOver ? gsMenu : state) << key;
      EXPECT_EQ(game->Score, 0);
    }
  }
  for (int key : {kKeyCtrl, kKeySpace, kKeyLeft, kKeyUp, kKeyRight, kKeyDown}) {
    auto game = testing::startedGame();
    game->GameState = gsGameOver;
    game->FormKeyDown(key);
    EXPECT_EQ(game->GameState, gsGameOver) << key;
  }
}

TEST(MouseMove, RecordsThePositionAndNothingElse) {
  auto game = testing::startedGame();
  game->PaintBox1MouseMove(31, 550);
  EXPECT_EQ(game->MouseX, 31);
  EXPECT_EQ(game->MouseY, 550);
  EXPECT_EQ(game->GameState, gsMenu);
  // Positions outside the window are stored as they come, without clamping, so code that reads
  // them has to cope with negative and large values.
  game->PaintBox1MouseMove(-40, 900);  // dragged outside the window
  EXPECT_EQ(game->MouseX, -40);
  EXPECT_EQ(game->MouseY, 900);
}

// The menu's button regions, bounds included, and points just outside them.
struct RegionCase {
  int x, y;
  bool start, exit;
};
// With both bounds included, Start covers x 31 to 127 and y 550 to 576, and Exit x 721 to 760 and
// y 550 to 574. The pictures are drawn from x 30 and 720, one column before the regions begin.
constexpr RegionCase kRegionCases[] = {
    {31, 550, true, false},   {127, 576, true, false},  {31, 576, true, false},
    {127, 550, true, false},  {80, 560, true, false},   {30, 560, false, false},
    {128, 560, false, false}, {60, 577, false, false},  {60, 549, false, false},
    {721, 550, false, true},  {760, 574, false, true},  {740, 560, false, true},
    {720, 560, false, false}, {761, 560, false, false}, {740, 575, false, false},
    {740, 549, false, false}, {0, 0, false, false},     {400, 560, false, false},
};

TEST(MenuClick, StartsOrEndsByRegion) {
  for (const RegionCase& c : kRegionCases) {
    auto game = testing::startedGame();
    // A score other than 0 shows whether the click really started a game: only Start resets it,
    // while Exit and a miss leave -12.
    game->Score = -12;
    game->PaintBox1MouseMove(c.x, c.y);
    // The click carries no position of its own; it acts where the last mouse move left the
    // pointer, so the move has to come first.
    game->PaintBox1Click();
    const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
    EXPECT_EQ(game->GameState, c.start ? gsLevelIntro : gsMenu) << at;
    EXPECT_EQ(game->Level, c.start ? 1 : 0) << at;
    EXPECT_EQ(game->Score, c.start ? 0 : -12) << at;
    EXPECT_EQ(game->Closed, c.exit) << at;
  }
}

TEST(MenuClick, LightsTheButtonUnderThePointerOnly) {
  for (const RegionCase& c : kRegionCases) {
    auto game = testing::startedGame();
    game->PaintBox1MouseMove(c.x, c.y);
    game->MenuFrame();
    const std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
    const gfx::Bitmap& start = c.start ? game->StartButtonLit : game->StartButton;
    const gfx::Bitmap& exit = c.exit ? game->ExitButtonLit : game->ExitButton;
    // The checks below tell lit from unlit by corner pixels, which proves something only if the
    // two pictures differ there. That is why these are ASSERTs that end the test.
    ASSERT_NE(game->StartButtonLit.pixel(0, 0), game->StartButton.pixel(0, 0));
    ASSERT_NE(game->ExitButtonLit.pixel(0, 0), game->ExitButton.pixel(0, 0));
    // Corners of each picture, at (30, 550) and (720, 550).
    EXPECT_EQ(game->BackBuffer.pixel(30, 550), start.pixel(0, 0)) << at;
    // The last pixel of a picture lies at its origin plus its size minus one. Testing this corner
    // as well as the first shows that the picture is drawn whole and at the right place.
    EXPECT_EQ(game->BackBuffer.pixel(30 + start.width() - 1, 550 + start.height() - 1),
              start.pixel(start.width() - 1, start.height() - 1))
        << at;
    EXPECT_EQ(game->BackBuffer.pixel(720, 550), exit.pixel(0, 0)) << at;
    EXPECT_EQ(game->BackBuffer.pixel(720 + exit.width() - 1, 550 + exit.height() - 1),
              exit.pixel(exit.width() - 1, exit.height() - 1))
        << at;
  }
}

TEST(MenuClick, WithNoMouseMoveActsAtTheOriginAndDoesNothing) {
  auto game = testing::startedGame();
  game->PaintBox1Click();
  EXPECT_EQ(game->GameState, gsMenu);
  EXPECT_FALSE(game->Closed);
  EXPECT_EQ(game->Level, 0);
  EXPECT_EQ(game->Rng.calls(), 0u);  // no level was set up
}

TEST(MenuClick, StartSetsUpLevelOneAndKeepsPhaseTicksAndHeldArrows) {
  auto game = testing::startedGame();
  // Everything set here differs from what a new game starts with, so a field that Start forgets to
  // reset, or resets though it should be kept, is noticed.
  game->Level = 4;
  game->Score = 250;
  game->PhaseTicks = 20;
  game->Plane.Damage = 7;
  game->Plane.Heading = 33;
  game->UpHeld = true;
  // Both keys also cost points, taking 250 down to 244, before the click sets the score to 0.
  game->FormKeyDown(kKeySpace);  // a shot and the bomb on the menu, both cleared
  game->FormKeyDown(kKeyCtrl);
  game->PaintBox1MouseMove(50, 560);
  game->PaintBox1Click();
  EXPECT_EQ(game->Level, 1);
  EXPECT_EQ(game->Score, 0);
  EXPECT_EQ(game->GameState, gsLevelIntro);
  EXPECT_EQ(game->PhaseTicks, 20);
  EXPECT_TRUE(game->UpHeld);
  // The exact number of draws matters: with the same seed, one draw more or less would shift every
  // random value that comes after it.
  EXPECT_EQ(game->Rng.calls(), 142u);  // the level's layout, nothing more
  EXPECT_EQ(game->Plane.Damage, 0);
  EXPECT_EQ(game->Plane.X, -20);
  EXPECT_EQ(game->Plane.Y, 20);
  EXPECT_EQ(game->Plane.Heading, 0);
  EXPECT_EQ(game->Plane.Speed, 5);
  EXPECT_EQ(game->Projectiles[1].Active, 0);
  EXPECT_EQ(game->Projectiles[1].Age, 0);
  EXPECT_EQ(game->Bomb.State, bsCarried);
  EXPECT_EQ(game->SmokePuffs[1].Frame, 4);
  // Level 1's make-up (tests/level_setup_test.cpp has every level's): no
  // live gun, two oil tanks and two crates, the others parked at x -100.
  EXPECT_EQ(game->Guns[1].State, 0);
  EXPECT_EQ(game->OilTanks[2].State, 1);
  EXPECT_EQ(game->OilTanks[3].X, -100);
  EXPECT_FALSE(game->Closed);
}

TEST(MenuClick, ExitEndsTheGameAndNothingFollows) {
  auto game = testing::startedGame();
  game->PaintBox1MouseMove(740, 560);
  game->PaintBox1Click();
  EXPECT_TRUE(game->Closed);
  // Exit sets only Closed. The state stays on the menu, so whoever runs the game has to look at
  // Closed to know that it ended.
  EXPECT_EQ(game->GameState, gsMenu);
  EXPECT_EQ(game->Rng.calls(), 0u);
}

// One click makes one step: from game over over the Start button it leads to the menu, not on into
// a new game. Level and score survive the return, and it takes Start to reset them.
TEST(Click, OffTheMenuOnlyGameOverReturnsToItWhereverThePointerIs) {
  // Over Start or Exit too: the game-over test comes after the menu's, so
  // the click neither starts a game nor ends the program.
  struct Case {
    std::int32_t state, after;
  };
  for (const Case c :
       {Case{gsPlaying, gsPlaying}, Case{gsLevelIntro, gsLevelIntro}, Case{gsGameOver, gsMenu}}) {
    for (auto [x, y] : {std::pair{50, 560}, std::pair{740, 560}, std::pair{721, 550},
                        std::pair{400, 300}, std::pair{0, 0}}) {
      auto game = testing::startedGame();
      game->GameState = c.state;
      game->Level = 3;
      game->Score = 40;
      game->PaintBox1MouseMove(x, y);
      game->PaintBox1Click();
      const std::string at = std::to_string(x) + "," + std::to_string(y);
      EXPECT_EQ(game->GameState, c.after) << c.state << " at " << at;
      EXPECT_EQ(game->Level, 3) << at;
      EXPECT_EQ(game->Score, 40) << at;
      EXPECT_FALSE(game->Closed) << at;
    }
  }
}

}  // namespace
}  // namespace vendra
