// Tests of the screens other than play and the changes between them: the
// menu, the level intro and its length, game over, and the next level.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

using gfx::Bitmap;
using gfx::Colour;

// The click carries no position, so the move before it decides what is hit: (50, 560) lies on the
// Start button.
void clickStart(Game& game) {
  game.PaintBox1MouseMove(50, 560);
  game.PaintBox1Click();
}

// Ticks until the state leaves `state`; returns how many ticks it took.
int ticksIn(Game& game, std::int32_t state, int limit = 1000) {
  // The tick that leaves the state is counted too, so an intro that holds for 90 ticks and ends on
  // the next returns 91. A game already in another state gives 0, and a state that does not end
  // gives `limit` instead of a hang.
  int ticks = 0;
  while (game.GameState == state && ticks < limit) {
    game.Timer1Timer();
    ++ticks;
  }
  return ticks;
}

TEST(ScreenStates, StartLeadsThroughNinetyOneIntroTicksToPlay) {
  auto game = testing::startedGame();
  const testing::PictureCounter pictures(*game);
  game->Timer1Timer();  // a menu tick first
  clickStart(*game);
  ASSERT_EQ(game->GameState, gsLevelIntro);
  for (int tick = 1; tick <= 90; ++tick) {
    game->Timer1Timer();
    ASSERT_EQ(game->GameState, gsLevelIntro) << tick;
    ASSERT_EQ(game->PhaseTicks, tick);
  }
  game->Timer1Timer();
  EXPECT_EQ(game->GameState, gsPlaying);
  EXPECT_EQ(game->PhaseTicks, 0);
  // The click presents nothing itself: one menu tick and 91 intro ticks make 92, and the play tick
  // below makes 93.
  EXPECT_EQ(pictures.count(), 1u + 91u);  // the last intro tick still presents
  EXPECT_EQ(game->Plane.X, -20.0);        // and no play step has run yet
  game->Timer1Timer();
  EXPECT_EQ(pictures.count(), 93u);
}

TEST(ScreenStates, ACountLeftFromTheLastGameShortensTheFirstIntro) {
  struct Case {
    int phaseTicks, introTicks;
  };
  // The Start click keeps the count it finds, so introTicks is 91 - phaseTicks: from 20 it takes
  // 70 ticks to reach 90 and one more to begin play, 71 in all.
  for (const Case& c : {Case{0, 91}, Case{20, 71}, Case{50, 41}}) {
    SCOPED_TRACE(c.phaseTicks);
    auto game = testing::startedGame();
    game->PhaseTicks = c.phaseTicks;
    clickStart(*game);
    EXPECT_EQ(game->PhaseTicks, c.phaseTicks);
    // The count always runs to 90; the tick after it begins play.
    EXPECT_EQ(ticksIn(*game, gsLevelIntro, c.introTicks - 1), c.introTicks - 1);
    EXPECT_EQ(game->GameState, gsLevelIntro);
    EXPECT_EQ(game->PhaseTicks, 90);
    game->Timer1Timer();
    EXPECT_EQ(game->GameState, gsPlaying);
    EXPECT_EQ(game->PhaseTicks, 0);
  }
}

TEST(ScreenStates, AHugeCountEndsTheIntroAtOnceWithoutOverflow) {
  auto game = testing::startedGame();
  game->GameState = gsLevelIntro;
  // A plain signed increment from here would overflow, which is undefined in C++, so the count
  // must not simply be raised before it is compared.
  game->PhaseTicks = INT32_MAX;
  game->Timer1Timer();
  EXPECT_EQ(game->GameState, gsPlaying);
  EXPECT_EQ(game->PhaseTicks, 0);
}

TEST(NextLevel, SetsUpTheNextLevelAndItsFullIntro) {
  auto game = testing::startedGame();
  game->Level = 3;
  game->Score = 321;
  // These leftovers show what NextLevel replaces and what it carries over: the count of 51 is
  // cleared, the damage drops by one to 4, and the score stays.
  game->PhaseTicks = 51;
  game->Plane.Damage = 5;
  game->GameState = gsGameOver;  // a crash in the countdown's last tick
  game->NextLevel();
  EXPECT_EQ(game->Level, 4);
  EXPECT_EQ(game->PhaseTicks, 0);
  EXPECT_EQ(game->GameState, gsLevelIntro);
  EXPECT_EQ(game->Score, 321);
  EXPECT_EQ(game->Plane.Damage, 4);
  EXPECT_EQ(game->Guns[3].State, 1);  // level 4: three live guns
  EXPECT_EQ(game->Guns[4].State, 0);
  EXPECT_EQ(game->OilTanks[6].X, -100);
  // The count stands at 0 after startedGame, so all 142 draws are NextLevel's. One more or less
  // would shift the random numbers that follow for the same seed.
  EXPECT_EQ(game->Rng.calls(), 142u);
  EXPECT_EQ(ticksIn(*game, gsLevelIntro), 91);
}

TEST(ScreenStates, ANewGameAfterGameOverStartsAtLevelOneWithScoreZero) {
  auto game = testing::startedGame();
  game->Level = 7;
  game->Score = -40;
  game->GameState = gsGameOver;
  game->FormKeyDown(13);  // Enter
  ASSERT_EQ(game->GameState, gsMenu);
  // Level and score are read only after this click, so the test does not fix whether Enter or
  // Start resets them.
  clickStart(*game);
  EXPECT_EQ(game->Level, 1);
  EXPECT_EQ(game->Score, 0);
  EXPECT_EQ(game->GameState, gsLevelIntro);
}

// Every pixel of `picture` outside the rectangles in `skip` has `colour`.
bool plainOutside(const Bitmap& picture, Colour colour,
                  std::initializer_list<std::pair<std::pair<int, int>, const Bitmap*>> skip) {
  // The rectangles are half open: one at x 290 of width w covers 290 to 290 + w - 1. They may
  // overlap, and with an empty list the whole picture must have the one colour.
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      bool skipped = false;
      for (const auto& [at, sprite] : skip)
        skipped = skipped || (x >= at.first && x < at.first + sprite->width() && y >= at.second &&
                              y < at.second + sprite->height());
      if (!skipped && picture.pixel(x, y) != colour) return false;
    }
  }
  return true;
}

TEST(LevelIntroFrame, ShowsOnlyTheBackgroundThePanelAndTheLevel) {
  auto game = testing::startedGame();
  const testing::PictureCounter pictures(*game);
  game->SetupLevel(12);
  game->Level = 12;
  game->GameState = gsLevelIntro;
  // If the frame drew the score too, its pixels outside the two skipped rectangles would fail
  // plainOutside below.
  game->Score = -999;
  game->LevelIntroFrame();
  const Bitmap& back = game->BackBuffer;
  const Colour panel = game->LevelPanel.pixel(0, 0);
  EXPECT_EQ(back.pixel(290, 250), panel);
  EXPECT_EQ(back.pixel(365, 260), game->DigitSprites[1].pixel(0, 0));
  EXPECT_EQ(back.pixel(377, 260), game->DigitSprites[2].pixel(0, 0));
  EXPECT_EQ(back.pixel(376, 260), panel);  // between the digits the strip is see-through
  // Digits stand 12 pixels apart, at 365 and 377, so a third would start at 389; level 12 has only
  // two, and the panel shows there.
  EXPECT_EQ(back.pixel(389, 260), panel);
  EXPECT_TRUE(plainOutside(back, game->BgTile.pixel(0, 0),
                           {{{290, 250}, &game->LevelPanel}, {{365, 260}, &game->NumberStrip}}));
  EXPECT_EQ(pictures.count(), 1u);
}

TEST(MenuFrame, DrawsTwoNumbersPerTickWhateverThePointerDoes) {
  auto game = testing::startedGame();
  const testing::PictureCounter pictures(*game);
  // A corner, Start, Exit, a point outside the picture and the middle. A hover that drew a number
  // of its own would make the random sequence depend on the pointer.
  const std::pair<int, int> pointers[] = {{0, 0}, {50, 560}, {740, 560}, {-5, 900}, {400, 300}};
  std::uint64_t calls = 0;
  for (int tick = 0; tick < 20; ++tick) {
    const auto [x, y] = pointers[tick % 5];
    game->PaintBox1MouseMove(x, y);
    game->Timer1Timer();
    calls += 2;
    EXPECT_EQ(game->Rng.calls(), calls);
  }
  EXPECT_EQ(pictures.count(), 20u);
}

// The top-left corner of whatever the menu drew over the tiles left of the
// help panel and above the buttons: the credit line's box.
std::pair<int, int> creditCorner(const Game& game) {
  const Colour tile = game.BgTile.pixel(0, 0);
  // Left and top are lowered independently, which gives the corner of the bounding box even if no
  // drawn pixel sits exactly on it. If nothing was drawn, both stay INT_MAX.
  int left = INT_MAX, top = INT_MAX;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 600; ++x)
      if (game.BackBuffer.pixel(x, y) != tile) left = std::min(left, x), top = std::min(top, y);
  return {left, top};
}

TEST(MenuFrame, TheCreditShakesByAPixelDownFirstThenRight) {
  auto game = testing::startedGame(5);
  // A second generator with the same seed foretells the game's numbers as long as both draw in the
  // same order. Draws of 1 then 0 put the corner at (20, 21).
  RandomGenerator replay(5);
  std::set<std::pair<int, int>> seen;
  for (int tick = 0; tick < 200; ++tick) {
    game->MenuFrame();
    const int r1 = replay.next(2);
    const int r2 = replay.next(2);
    const auto corner = creditCorner(*game);
    ASSERT_EQ(corner, std::make_pair(20 + r2, 20 + r1)) << tick;
    seen.insert(corner);
  }
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{20, 20}, {21, 20}, {20, 21}, {21, 21}}));
}

TEST(MenuFrame, TheHelpPanelCoversTheCredit) {
  auto game = testing::startedGame();
  game->MenuFrame();
  const Bitmap& back = game->BackBuffer;
  const Bitmap& help = game->HelpPanel;
  EXPECT_EQ(back.pixel(600, 20), help.pixel(0, 0));
  EXPECT_EQ(back.pixel(600 + help.width() - 1, 20 + help.height() - 1),
            help.pixel(help.width() - 1, help.height() - 1));
  // The credit line is black text on white.
  bool black = false, white = false;
  // The search stops short of the help panel at x 600, so the panel's own colours cannot supply
  // the black or the white.
  for (int y = 20; y < 42; ++y)
    for (int x = 20; x < 600; ++x)
      black = black || back.pixel(x, y) == gfx::kBlack,
      white = white || back.pixel(x, y) == gfx::kWhite;
  EXPECT_TRUE(black && white);
}

// Small sprites of plain colours, so corners can be told apart.
void plainBooms(Game& game) {
  game.BoomSprites[1] = Bitmap(40, 40, gfx::rgb(200, 10, 10));
  game.BoomSprites[2] = Bitmap(40, 40, gfx::rgb(10, 200, 10));
  game.GameOverPanel = Bitmap(200, 80, gfx::rgb(10, 10, 200));
  // Only the bottom left pixel gets the key colour, so the other pixels are painted and the top
  // left corners probed by the tests show up.
  for (Bitmap* b : {&game.BoomSprites[1], &game.BoomSprites[2], &game.GameOverPanel}) {
    b->setPixel(0, b->height() - 1, gfx::kFuchsia);  // key, and so unpainted
    b->setTransparent(true);
  }
}

TEST(GameOverFrame, DrawsTheExplosionWhereThePlaneCameDownOverTheLastPicture) {
  struct Case {
    double planeX, planeY;
    int boom1X, boom1Y, boom2X, boom2Y;
  };
  // Halves go to the even number, and the offset is added after rounding: 400.5 becomes 400 and
  // then 390, and 542.5 becomes 542 and then 547. Adding 5 first would give 547.5, which rounds to
  // 548.
  const Case cases[] = {
      {400.5, 542.5, 390, 547, 403, 552},
      {401.5, 541.5, 392, 547, 405, 552},
      {100.49, 545.51, 90, 551, 103, 556},
  };
  for (const Case& c : cases) {
    auto game = testing::startedGame();
    const testing::PictureCounter pictures(*game);
    plainBooms(*game);
    game->GameState = gsGameOver;
    game->Plane.X = c.planeX;
    game->Plane.Y = c.planeY;
    const Colour old = gfx::rgb(1, 2, 3);
    // None of the sprites uses this colour, so wherever it remains the frame painted nothing.
    game->BackBuffer.fill(old);
    game->GameOverFrame();
    const Bitmap& back = game->BackBuffer;
    const Colour boom1 = game->BoomSprites[1].pixel(1, 1);
    const Colour boom2 = game->BoomSprites[2].pixel(1, 1);
    // Corners: the first explosion's top-left, the second's over it.
    EXPECT_EQ(back.pixel(c.boom1X, c.boom1Y), boom1) << c.planeX;
    EXPECT_EQ(back.pixel(c.boom1X - 1, c.boom1Y), old);
    EXPECT_EQ(back.pixel(c.boom1X, c.boom1Y - 1), old);
    EXPECT_EQ(back.pixel(c.boom2X, c.boom2Y), boom2) << c.planeX;
    // The second explosion starts 13 right of and 5 below the first, inside its 40 by 40 area, so
    // the first must still show beside and above that corner.
    EXPECT_EQ(back.pixel(c.boom2X - 1, c.boom2Y), boom1);
    EXPECT_EQ(back.pixel(c.boom2X, c.boom2Y - 1), boom1);
    EXPECT_EQ(back.pixel(300, 200), game->GameOverPanel.pixel(1, 1));
    EXPECT_EQ(back.pixel(299, 200), old);
    EXPECT_EQ(back.pixel(700, 100), old);  // no background is drawn
    EXPECT_EQ(game->GameState, gsGameOver);
    EXPECT_EQ(pictures.count(), 1u);
  }
}

TEST(GameOverFrame, APlaneOutsideThePictureIsClippedOrMissedNotACrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Neither 1e300 nor NaN fits an int, and converting them directly is undefined, so the frame has
  // to deal with them before it has pixel positions. The panel must appear all the same.
  for (auto [x, y] : {std::pair{-35.0, 590.0}, std::pair{790.0, 598.0}, std::pair{1e300, -1e300},
                      std::pair{nan, nan}}) {
    auto game = testing::startedGame();
    plainBooms(*game);
    game->Plane.X = x;
    game->Plane.Y = y;
    game->BackBuffer.fill(gfx::kBlack);
    ASSERT_NO_THROW(game->GameOverFrame());
    EXPECT_EQ(game->BackBuffer.pixel(300, 200), game->GameOverPanel.pixel(1, 1));
  }
  auto game = testing::startedGame();
  plainBooms(*game);
  game->Plane.X = -25;  // first explosion at x -35: its last 5 columns show, 0 to 4
  game->Plane.Y = 100;
  game->BackBuffer.fill(gfx::kBlack);
  game->GameOverFrame();
  EXPECT_EQ(game->BackBuffer.pixel(0, 105), game->BoomSprites[1].pixel(1, 1));
  EXPECT_EQ(game->BackBuffer.pixel(4, 105), game->BoomSprites[1].pixel(1, 1));
  // The second explosion reaches x 17 but begins at row 110, so on row 105 only the first can
  // paint, and it ends at x 4.
  EXPECT_EQ(game->BackBuffer.pixel(5, 105), gfx::kBlack);
}

}  // namespace
}  // namespace vendra
