// The soak's checks: they catch a game that breaks its rules (a state out
// of its bounds, a tick that shows no picture or two, points from nowhere,
// a crash that does not end play, a world that moves outside play) and let
// a game that keeps them run on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bot/bot.h"
#include "session/session.h"
#include "soak/driver.h"
#include "support/test_support.h"

namespace vendra::soak {
namespace {

using ::testing::HasSubstr;

// A session in its first play tick of level 1, reached by the driver.
std::unique_ptr<Session> inPlay(Tally& tally) {
  auto session = std::make_unique<Session>(testing::startedGame(5));
  Driver driver(*session, tally);
  driver.input(Input::mouseMove(60, 560));
  driver.input(Input::click());
  while (session->game().GameState == gsLevelIntro) driver.tick();
  EXPECT_EQ(session->game().GameState, gsPlaying);
  return session;
}

std::string unsoundMessage(const std::function<void()>& call) {
  try {
    call();
  } catch (const Unsound& e) {
    return e.what();
  }
  return "no fault found";
}

TEST(SoakChecks, StatesOutOfTheirBoundsAreCaught) {
  struct Case {
    std::function<void(Game&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {[](Game& g) { g.Plane.Speed = 7; }, "Plane.Speed is 7"},
      {[](Game& g) { g.GameState = 4; }, "GameState is 4"},
      {[](Game& g) { g.Clouds[3].Image = 5; }, "a cloud's Image is 5"},
      {[](Game& g) { g.PhaseTicks = 91; }, "PhaseTicks is 91"},
      {[](Game& g) { g.Projectiles[40].Age = 82; }, "Projectiles[40].Age is 82"},
      {[](Game& g) {
         g.Crates[1] = TCrate{-100, 566, 3};
       },
       "a crate at x -100"},
      {[](Game& g) { g.Guns[2].Y = 571; }, "a gun off the ground"},
      {[](Game& g) { g.BackBuffer = gfx::Bitmap(10, 10); }, "BackBuffer resized"},
      {[](Game& g) {
         g.GameState = gsLevelIntro;
         g.OilTanks[2].State = 2;
       },
       "an intro with the wrong targets standing"},
  };
  for (const Case& c : cases) {
    Tally tally;
    const auto session = inPlay(tally);
    Driver driver(*session, tally);
    EXPECT_NO_THROW(driver.checkBounds());
    c.spoil(session->game());
    EXPECT_THAT(unsoundMessage([&] { driver.checkBounds(); }), HasSubstr(c.message));
  }
}

TEST(SoakChecks, TicksThatBreakTheRulesAreCaught) {
  // The picture hook runs inside the tick: it stands in for a fault there,
  // once (the extra picture of the first case comes back through it).
  struct Case {
    bool play;  // in play, else on the game-over screen
    std::function<void(Game&)> fault;
    const char* message;
  };
  const Case cases[] = {
      {true, [](Game& g) { g.Present(); }, "a tick did not show exactly one picture"},
      {true, [](Game& g) { g.Score += 3; }, "a play tick changed the score by 3"},
      {true, [](Game& g) { g.Score -= 1; }, "a play tick changed the score by -1"},
      {true, [](Game& g) { g.Plane.Y = 541; }, "a crash that did not end play"},
      {true, [](Game& g) { g.Level += 1; }, "the level changed during play"},
      {true,
       [](Game& g) {
         if (g.Bomb.State == bsExploded) g.Bomb.Y += 0.5;
       },
       "an exploded bomb's clock did not count one tick"},
      {false, [](Game& g) { g.Score += 2; }, "a tick outside play changed the score"},
      {false, [](Game& g) { g.Crates[1].State = 2; }, "the world moved outside play"},
  };
  for (const Case& c : cases) {
    Tally tally;
    const auto session = inPlay(tally);
    Game* game = &session->game();
    Driver driver(*session, tally);
    if (!c.play) {
      game->Plane.Y = 545;
      driver.tick();
      ASSERT_EQ(game->GameState, gsGameOver);
    }
    if (c.play) {  // a bomb on its blast clock, which one fault spoils
      game->Bomb = TBomb{300, 600, 90, 5, bsExploded};
    }
    EXPECT_NO_THROW(driver.tick());
    Game& g = *game;
    g.OnPresent = [&g, &c, faulted = false](const gfx::Bitmap&) mutable {
      if (!std::exchange(faulted, true)) c.fault(g);
    };
    EXPECT_THAT(unsoundMessage([&] { driver.tick(); }), HasSubstr(c.message));
  }
}

// Found by the soak: Ctrl while the bomb is exploded drops it again from
// where it lies, so a player who keeps pressing Ctrl sends it down past
// the blast clock's 700. The game does this on purpose; the check allows it.
TEST(SoakChecks, ABombDroppedAgainAndAgainGoesOnDown) {
  Tally tally;
  const auto session = inPlay(tally);
  Game* game = &session->game();
  Driver driver(*session, tally);
  game->Bomb.Y = 690;
  game->Bomb.Heading = 90;
  game->Bomb.State = bsExploded;
  for (int i = 0; i < 20; ++i) {
    driver.input(Input::keyDown(kKeyCtrl));
    driver.tick();
  }
  EXPECT_EQ(game->Bomb.State, bsExploded);
  EXPECT_GT(game->Bomb.Y, 760);
  driver.tick();  // the clock, one tick on: past 700, back on the plane
  EXPECT_EQ(game->Bomb.State, bsCarried);
}

TEST(SoakChecks, TheBotKeepsAGameThatKeepsTheRulesGoing) {
  Tally tally;
  Session session(testing::startedGame(3));
  Driver driver(session, tally);
  bot::Bot bot(11);
  while (tally.ticks < 2500 && !session.closed()) {
    bot.act(session.game(), [&driver](const Input& input) { driver.input(input); });
    if (!session.closed()) driver.tick();
  }
  EXPECT_GE(tally.games, 1u);
  EXPECT_GE(tally.levelsCompleted, 1u);
  EXPECT_GT(tally.shots + tally.bombs, 0u);
  EXPECT_GT(tally.ticksPerScreen[gsPlaying], 1000u);
}

}  // namespace
}  // namespace vendra::soak
