// Tests of the scenery: the grass strip's tiles, the palms, the clouds'
// drift and wrap, and the crates and oil tanks drawn by their State.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

constexpr gfx::Colour kGround = gfx::rgb(10, 200, 10);

// A plain opaque picture of the given size and colour.
gfx::Bitmap plain(int width, int height, gfx::Colour colour) {
  return gfx::Bitmap(width, height, colour);
}

// Each test starts from SetUp, which moves the scenery out of sight and paints the back buffer one
// colour, so a pixel that differs from kGround was drawn by the step under test. Tests that loop
// over cases call SetUp again to get the same clean start.
class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fields are picture, speed, X and Y. At Y -200 a cloud lies above the picture as long as
    // its sprite is at most 200 rows high.
    for (TCloud& cloud : g.Clouds) cloud = TCloud{1, 1, 400, -200};
    for (TPalm& palm : g.Palms) palm = TPalm{};
    // At X -200 a sprite up to 200 columns wide ends left of column 0, so even a shown State
    // leaves no pixels.
    for (TCrate& crate : g.Crates) crate = TCrate{-200, 566, 2};
    for (TOilTank& tank : g.OilTanks) tank = TOilTank{-200, 567, 2};
    g.BackBuffer.fill(kGround);
  }

  int countInRow(int y, gfx::Colour colour) const {
    int n = 0;
    for (int x = 0; x < 800; ++x) n += g.BackBuffer.pixel(x, y) == colour;
    return n;
  }

  // Must stay above g: members are initialised in declaration order, and g binds to the object
  // this pointer owns.
  std::unique_ptr<Game> game = testing::startedGame();
  Game& g = *game;
};

TEST_F(SceneryTest, GrassIsSixTilesEveryHundredFortyOnePixels) {
  const gfx::Colour grass = gfx::rgb(0, 120, 0);
  g.GrassSprite = plain(10, 5, grass);
  g.GrassStep();
  for (int x : {0, 141, 282, 423, 564, 705}) {
    EXPECT_EQ(g.BackBuffer.pixel(x, 570), grass) << x;
    EXPECT_EQ(g.BackBuffer.pixel(x + 9, 574), grass) << x;
    // Column x + 10 is the first one past a 10-pixel tile; ground there shows the tiles are spaced
    // apart, not stretched or repeated.
    EXPECT_EQ(g.BackBuffer.pixel(x + 10, 570), kGround) << x;
  }
  // Six tiles of 10 columns give 60; the last covers 705 to 714, so the right edge cuts none off.
  EXPECT_EQ(countInRow(572, grass), 60);
  EXPECT_EQ(g.BackBuffer.pixel(0, 569), kGround);
}

TEST_F(SceneryTest, CloudsDriftAndReenterAtTheRightEdge) {
  const gfx::Colour cloud = gfx::rgb(250, 250, 250);
  g.CloudSprites[2] = plain(100, 10, cloud);
  const struct {
    int x, speed, after;
  } cases[] = {{-71, 4, -75}, {-72, 4, 800}, {-74, 1, -75},
               {-75, 1, 800}, {10, 3, 7},    {799, 2, 797}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    SetUp();
    g.Clouds[7] = TCloud{2, c.speed, c.x, 100};
    g.Clouds[20].X = 500;
    g.CloudsStep();
    EXPECT_EQ(g.Clouds[7].X, c.after);
    EXPECT_EQ(g.Clouds[7].Y, 100);
    EXPECT_EQ(g.Clouds[20].X, 499) << "every cloud moves every tick";
    // The overlap of the 100-pixel cloud with columns 0 to 799: 25 at X -75, 100 at 7, 3 at 797
    // and 0 at 800.
    const int visible = std::max(0, std::min(800, c.after + 100) - std::max(0, c.after));
    EXPECT_EQ(countInRow(105, cloud), visible);
    if (visible > 0) {
      EXPECT_EQ(g.BackBuffer.pixel(std::max(0, c.after), 100), cloud);
    }
  }
}

// Signed overflow is undefined in C++, so these cases pin down the wrapped result, and that the
// re-entry check looks at the value after the wrap.
TEST_F(SceneryTest, CloudsAtTheEndsOf32BitsWrapLikeTheGamesCounters) {
  // Only a scenario can set such clouds: the drift wraps at 32 bits.
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  g.Clouds[1] = TCloud{1, 1, kMin, 100};   // wraps to the largest X: far right, stays
  g.Clouds[2] = TCloud{1, kMin, 0, 100};   // 0 - kMin wraps to kMin: re-enters at 800
  g.Clouds[3] = TCloud{1, -1, kMax, 100};  // kMax + 1 wraps to kMin: re-enters at 800
  g.Clouds[4] = TCloud{1, kMax, -2, 100};  // -2 - kMax wraps to kMax: far right
  g.CloudsStep();
  EXPECT_EQ(g.Clouds[1].X, kMax);
  EXPECT_EQ(g.Clouds[2].X, 800);
  EXPECT_EQ(g.Clouds[3].X, 800);
  EXPECT_EQ(g.Clouds[4].X, kMax);
}

TEST_F(SceneryTest, OnlyShownPalmsAreDrawn) {
  // The value 2 shows that the flag is compared with 1 and not merely tested for being non-zero.
  for (int shown : {0, 1, 2}) {
    SCOPED_TRACE(shown);
    SetUp();
    g.Palms[4] = TPalm{shown, 300, 540, 3};
    g.PalmsStep();
    EXPECT_EQ(g.BackBuffer.pixel(310, 550), shown == 1 ? g.PalmSprites[3].pixel(0, 0) : kGround);
  }
}

TEST_F(SceneryTest, TargetsShowThePictureOfTheirState) {
  for (int state : {1, 2, 3}) {
    SCOPED_TRACE(state);
    SetUp();
    g.Crates[2] = TCrate{300, 566, state};
    g.OilTanks[5] = TOilTank{500, 567, state};
    g.TargetsStep();
    EXPECT_EQ(g.BackBuffer.pixel(310, 570), g.CrateSprites[state].pixel(0, 0));
    EXPECT_EQ(g.BackBuffer.pixel(510, 570), g.OilSprites[state].pixel(0, 0));
  }
}

TEST_F(SceneryTest, RemovedTargetsAreDrawnAtMinusOneHundred) {
  const gfx::Colour wreck = gfx::rgb(90, 60, 30);
  // At 150 wide, the wreck at X -100 shows its last 50 columns, 0 to 49, while crates parked at
  // -200 end at -51 and add nothing.
  g.CrateSprites[2] = plain(150, 10, wreck);
  g.Crates[6] = TCrate{-100, 566, 2};
  g.TargetsStep();
  EXPECT_EQ(g.BackBuffer.pixel(0, 566), wreck);
  EXPECT_EQ(g.BackBuffer.pixel(49, 575), wreck);
  EXPECT_EQ(g.BackBuffer.pixel(50, 566), kGround);
}

TEST_F(SceneryTest, ImageIndicesWithoutAPictureDrawNothing) {
  for (int bad : {0, 4, 5, -1, 1000}) {
    SCOPED_TRACE(bad);
    SetUp();
    g.Crates[1] = TCrate{100, 566, bad == 4 ? 4 : bad};
    g.OilTanks[1] = TOilTank{200, 567, bad};
    g.Palms[1] = TPalm{1, 300, 540, bad == 4 ? 4 : bad};
    // Clouds get 5 where the others get 4, so the test makes no claim about cloud picture 4.
    g.Clouds[1] = TCloud{bad == 4 ? 5 : bad, 1, 401, 100};
    EXPECT_NO_THROW({
      g.TargetsStep();
      g.PalmsStep();
      g.CloudsStep();
    });
    EXPECT_EQ(g.Clouds[1].X, 400) << "the cloud still drifts";
    for (const gfx::Colour c : g.BackBuffer.pixels()) ASSERT_EQ(c, kGround);
  }
}

// Two overlaps are needed: drawing the crates first and then the tanks would pass the pair at X
// 300 but fail at X 500, where crate 3 has to cover tank 2.
TEST_F(SceneryTest, EachCrateIsDrawnBeforeTheOilTankOfItsIndex) {
  g.Crates[1] = TCrate{300, 566, 1};
  g.OilTanks[1] = TOilTank{300, 566, 1};
  // Oil tank 2 comes after crate 2 but before crate 3.
  g.OilTanks[2] = TOilTank{500, 566, 1};
  g.Crates[3] = TCrate{500, 566, 3};
  g.TargetsStep();
  EXPECT_EQ(g.BackBuffer.pixel(310, 570), g.OilSprites[1].pixel(0, 0));
  EXPECT_EQ(g.BackBuffer.pixel(510, 570), g.CrateSprites[3].pixel(0, 0));
}

}  // namespace
}  // namespace vendra
