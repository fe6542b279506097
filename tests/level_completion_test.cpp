// Tests of the level's completion: which targets count as down, the panel,
// and the 51st tick that moves on to the next level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

// Runs the level's completion step tick by tick on a game whose fixture puts all 17 targets down,
// then checks the tick counter and the pixels left behind. Tests put targets back to State 1,
// which counts as standing, or set up a whole level. The fixture paints the back buffer in this
// ground colour, so a pixel still showing it was not drawn over.
constexpr gfx::Colour kGround = gfx::rgb(10, 200, 10);

class LevelCompletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.Level = 3;
    g.GameState = gsPlaying;
    g.PhaseTicks = 0;
    // Every target down, in each of the ways a target can be down.
    const int gunStates[] = {0, 2, 0, 2, 5};
    for (int i = 1; i <= 5; ++i) g.Guns[i].State = gunStates[i - 1];
    for (int j = 1; j <= 6; ++j) {
      g.Crates[j].State = j % 2 == 0 ? 2 : 3;
      g.OilTanks[j].State = j % 3 == 0 ? 3 : 2;
    }
    g.BackBuffer.fill(kGround);
  }

  // The panel's corner must lie exactly at (290, 250), so the pixels just left of it and just
  // above it must still be ground.
  bool panelShown() const {
    const gfx::Colour panel = g.LevelPanel.pixel(0, 0);
    return g.BackBuffer.pixel(290, 250) == panel && g.BackBuffer.pixel(289, 250) == kGround &&
           g.BackBuffer.pixel(290, 249) == kGround;
  }

  std::unique_ptr<Game> game = testing::startedGame();
  // Refers to *game, so it must stay declared after it: members are initialised in declaration
  // order.
  Game& g = *game;
};

TEST_F(LevelCompletionTest, AnyOneIntactTargetKeepsTheLevelGoing) {
  for (int t = 0; t < 17; ++t) {
    // Puts the previous round's target down again, so that exactly one stands: t = 4 is gun 5, t =
    // 5 crate 1, t = 11 oil tank 1.
    SetUp();
    std::string which;
    if (t < 5) {
      g.Guns[t + 1].State = 1;
      which = "gun " + std::to_string(t + 1);
    } else if (t < 11) {
      g.Crates[t - 4].State = 1;
      which = "crate " + std::to_string(t - 4);
    } else {
      g.OilTanks[t - 10].State = 1;
      which = "oil tank " + std::to_string(t - 10);
    }
    SCOPED_TRACE(which);
    g.LevelCompletionStep();
    EXPECT_EQ(g.PhaseTicks, 0);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(g.BackBuffer.pixel(300, 260), kGround);
  }
}

TEST_F(LevelCompletionTest, LevelOneIsDoneWhenItsFourTargetsAreDown) {
  g.SetupLevel(1);
  g.Level = 1;
  std::vector<std::int32_t*> intact;
  for (int j = 1; j <= 6; ++j) {
    if (g.Crates[j].State == 1) intact.push_back(&g.Crates[j].State);
    if (g.OilTanks[j].State == 1) intact.push_back(&g.OilTanks[j].State);
  }
  for (const TGun& gun : g.Guns) ASSERT_NE(gun.State, 1);
  ASSERT_EQ(intact.size(), 4u) << "13 of 17 are down before any shot";
  // With 4, 3, 2 and then 1 target left the step must not count a tick.
  for (std::int32_t* state : intact) {
    g.LevelCompletionStep();
    EXPECT_EQ(g.PhaseTicks, 0);
    EXPECT_FALSE(panelShown());
    *state = 2;
  }
  g.LevelCompletionStep();
  EXPECT_EQ(g.PhaseTicks, 1);
  EXPECT_TRUE(panelShown());
}

TEST_F(LevelCompletionTest, PanelShowsFiftyOneTicksAndTheLastCallsNextLevel) {
  for (int tick = 1; tick <= 50; ++tick) {
    // Without this the panel left by the tick before would pass for a new one.
    g.BackBuffer.fill(kGround);
    g.LevelCompletionStep();
    ASSERT_TRUE(panelShown()) << tick;
    ASSERT_EQ(g.PhaseTicks, tick);
    ASSERT_EQ(g.Level, 3) << tick;
    ASSERT_EQ(g.GameState, gsPlaying);
  }
  g.BackBuffer.fill(kGround);
  g.LevelCompletionStep();
  EXPECT_TRUE(panelShown()) << "the 51st picture still shows the panel";
  EXPECT_EQ(g.Level, 4);
  EXPECT_EQ(g.PhaseTicks, 0);
  EXPECT_EQ(g.GameState, gsLevelIntro);
  EXPECT_EQ(g.Guns[3].State, 1) << "the next level is set up";
}

}  // namespace
}  // namespace vendra
