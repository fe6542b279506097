// The goals an autoplayed recording plays until: their names, and how each
// is told from the state, including a gun's shell from the player's shot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "soak/goal.h"
#include "support/test_support.h"

namespace vendra::soak {
namespace {

using ::testing::HasSubstr;
using Kind = Goal::Kind;

TEST(SoakGoals, NamesReadBackToTheSameGoal) {
  struct Case {
    const char* name;
    Kind kind;
    std::int32_t level;
  };
  const Case cases[] = {
      {"level=1", Kind::reachLevel, 1},
      {"level=1000", Kind::reachLevel, 1000},
      {"level=1-cleared", Kind::levelCleared, 1},
      {"level=12-clean", Kind::levelClean, 12},
      {"level=6-gun-firing", Kind::gunFiring, 6},
      {"crash-with-damage", Kind::crashWithDamage, 0},
      {"game-over-then-menu", Kind::gameOverThenMenu, 0},
  };
  for (const Case& c : cases) {
    const Goal goal = parseGoal(c.name);
    EXPECT_EQ(goal.kind, c.kind) << c.name;
    EXPECT_EQ(goal.level, c.level) << c.name;
    EXPECT_EQ(goalName(goal), c.name);
  }
}

TEST(SoakGoals, BadNamesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"", "unknown goal \"\""},
      {"level=", "unknown goal"},
      {"level=x", "unknown goal"},
      {"level=02", "unknown goal"},
      {"level=0", "unknown goal"},
      {"level=-1", "not 1 to 1000"},
      {"level=1001", "not 1 to 1000"},
      {"level=99999999999", "not 1 to 1000"},
      {"level=2-clear", "unknown goal \"level=2-clear\""},
      {"level=2 ", "unknown goal"},
      {"crash", "unknown goal"},
      {"Level=2", "unknown goal"},
  };
  for (const Case& c : cases) {
    try {
      parseGoal(c.name);
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.name;
    }
  }
}

// Level 1 in play with every target standing, the plane whole.
std::unique_ptr<Game> levelOneInPlay() {
  auto game = testing::startedGame(3);
  game->PaintBox1MouseMove(60, 560);
  game->PaintBox1Click();
  game->GameState = gsPlaying;
  return game;
}

void knockDownEveryTarget(Game& g) {
  for (TGun& gun : g.Guns)
    if (gun.State == 1) gun.State = 2;
  for (TOilTank& tank : g.OilTanks)
    if (tank.State == 1) tank.State = 2;
  for (TCrate& crate : g.Crates)
    if (crate.State == 1) crate.State = 2;
}

TEST(SoakGoals, EachGoalIsReadFromTheState) {
  const std::vector<std::string> goals = {
      "level=1",
      "level=2",
      "level=1-cleared",
      "level=1-clean",
      "level=2-gun-firing",
      "crash-with-damage",
      "game-over-then-menu",
  };
  struct Case {
    const char* situation;
    std::function<void(Game&)> make;
    // One letter per goal above: r reached, m missed, - neither.
    const char* verdicts;
  };
  const Case cases[] = {
      {"the menu at start", [](Game& g) { g.GameState = gsMenu, g.Level = 0; }, "-------"},
      {"level 1 begun", [](Game&) {}, "r------"},
      {"level 1 cleared whole", knockDownEveryTarget, "r-rr---"},
      {"level 1 cleared damaged",
       [](Game& g) {
         knockDownEveryTarget(g);
         g.Plane.Damage = 1;
       },
       "r-rm---"},
      {"level 1 cleared, before the panel's first tick: not yet in play",
       [](Game& g) {
         knockDownEveryTarget(g);
         g.GameState = gsLevelIntro;
       },
       "r------"},
      {"level 2 begun", [](Game& g) { g.Level = 2; }, "mrmm---"},
      {"a crash with damage",
       [](Game& g) {
         g.GameState = gsGameOver;
         g.Plane.Damage = 3;
       },
       "r--m-r-"},
      {"a crash without damage", [](Game& g) { g.GameState = gsGameOver; }, "r------"},
      {"back on the menu after level 2",
       [](Game& g) {
         g.GameState = gsMenu;
         g.Level = 2;
       },
       "m-mm--r"},
      {"Exit clicked after a game",
       [](Game& g) {
         g.GameState = gsMenu;
         g.Closed = true;
       },
       "mmmmmmm"},
  };
  for (const Case& c : cases) {
    auto game = levelOneInPlay();
    c.make(*game);
    for (std::size_t i = 0; i < goals.size(); ++i) {
      const Goal goal = parseGoal(goals[i]);
      const char verdict = reached(*game, goal) ? 'r' : missed(*game, goal) ? 'm' : '-';
      EXPECT_EQ(verdict, c.verdicts[i]) << c.situation << ", goal " << goals[i];
    }
  }
}

TEST(SoakGoals, AGunsShellIsToldFromThePlayersShot) {
  auto game = levelOneInPlay();
  Game& g = *game;
  // Level 3 has two guns; the second fires in the 16th tick, the first later.
  g.Level = 3;
  g.SetupLevel(3);
  g.GameState = gsPlaying;
  g.Guns[1].FireTicks = 0;
  g.Guns[2].FireTicks = 5;
  for (int tick = 0; tick < 15; ++tick) {
    g.Plane.Y = 100;  // high above the guns, out of their shells' way
    g.Timer1Timer();
    EXPECT_FALSE(gunJustFired(g)) << "tick " << tick;
  }
  // The player fires too, into the first free record; the gun's shell takes
  // the next one.
  g.FormKeyDown(kKeySpace);
  g.Timer1Timer();
  ASSERT_EQ(g.Guns[2].FireTicks, 0);
  ASSERT_EQ(g.Projectiles[1].Age, 1);
  ASSERT_EQ(g.Projectiles[2].Age, 1);
  EXPECT_TRUE(gunJustFired(g));

  // Without the gun's shell, the player's shot of the same age is no gun's.
  g.Projectiles[2].Active = 0;
  EXPECT_FALSE(gunJustFired(g));

  // A tick later the shell has moved on.
  g.Projectiles[2].Active = 1;
  g.Timer1Timer();
  EXPECT_FALSE(gunJustFired(g));
}

}  // namespace
}  // namespace vendra::soak
