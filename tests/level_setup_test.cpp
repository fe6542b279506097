// Tests of level setup: each level's make-up, the ranges and order of the
// random draws, the damage carried over and the fields left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>

#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

// Sets up levels on a freshly started game and compares the resulting records with tables of
// expected values. A fixed seed makes each layout repeatable, so the tests can check single drawn
// numbers as well as ranges over many layouts. Fields are often given odd values before the setup,
// which shows whether it overwrites them or leaves them. This helper counts the records that
// satisfy a condition, mostly those with State 1, the standing ones.
int countIf(const auto& records, auto pred) {
  return static_cast<int>(std::count_if(records.begin(), records.end(), pred));
}

TEST(SetupLevel, EachLevelHasItsMakeUpOfTargets) {
  struct Case {
    std::int32_t level;
    int guns, onLevel;  // live guns, oil tanks (and as many crates)
  };
  // Guns number level - 1 up to 5, and oil tanks and crates level + 1 each up to 6. Level 4 thus
  // has 3 guns and 5 of each target, and from level 6 on nothing is added.
  const Case cases[] = {{1, 0, 2}, {2, 1, 3}, {3, 2, 4}, {4, 3, 5},
                        {5, 4, 6}, {6, 5, 6}, {7, 5, 6}, {40, 5, 6}};
  for (const Case& c : cases) {
    auto game = testing::startedGame(static_cast<std::uint32_t>(c.level));
    game->SetupLevel(c.level);
    for (int i = 1; i <= 5; ++i) {
      // An absent gun has State 0, while an absent oil tank or crate has State 2; neither counts
      // as standing.
      EXPECT_EQ(game->Guns[i].State, i <= c.guns ? 1 : 0) << c.level << " gun " << i;
      EXPECT_EQ(game->Guns[i].Hits, 1);  // absent guns too
    }
    for (int i = 1; i <= 6; ++i) {
      const bool on = i <= c.onLevel;
      EXPECT_EQ(game->OilTanks[i].State, on ? 1 : 2) << c.level << " oil " << i;
      EXPECT_EQ(game->Crates[i].State, on ? 1 : 2) << c.level << " crate " << i;
      if (!on) {
        EXPECT_EQ(game->OilTanks[i].X, -100);
        EXPECT_EQ(game->Crates[i].X, -100);
        // Parked targets keep the Y just drawn.
        EXPECT_GE(game->OilTanks[i].Y, 565);
        EXPECT_GE(game->Crates[i].Y, 564);
      }
    }
    const auto standing = countIf(game->Guns, [](const TGun& g) { return g.State == 1; }) +
                          countIf(game->OilTanks, [](const TOilTank& t) { return t.State == 1; }) +
                          countIf(game->Crates, [](const TCrate& t) { return t.State == 1; });
    EXPECT_EQ(standing, c.guns + 2 * c.onLevel) << c.level;
  }
}

// Smallest and largest value seen of each drawn field over many layouts.
TEST(SetupLevel, EveryDrawStaysInItsRangeAndReachesBothEnds) {
  std::map<std::string, std::pair<int, int>> seen;
  const auto note = [&seen](const std::string& field, int v) {
    // The first value of a field becomes both its smallest and its largest; later ones only widen
    // the pair, so 60 and then 55 give {55, 60}.
    auto [it, fresh] = seen.try_emplace(field, v, v);
    if (!fresh) it->second = {std::min(it->second.first, v), std::max(it->second.second, v)};
  };
  auto game = testing::startedGame(99);
  for (int round = 0; round < 2000; ++round) {
    // Level 6 has all its targets standing, so no parked X of -100 gets into the ranges. Gun.X is
    // the hardest to cover: 5 guns over 2000 rounds give 10000 draws for 700 possible values,
    // about 14 for each.
    game->SetupLevel(6);
    for (const TGun& g : game->Guns) {
      note("Gun.X", g.X), note("Gun.Y", g.Y), note("Gun.FireTicks", g.FireTicks);
    }
    for (const TCloud& c : game->Clouds) {
      note("Cloud.X", c.X), note("Cloud.Y", c.Y), note("Cloud.Speed", c.Speed);
      note("Cloud.Image", c.Image);
    }
    for (const TOilTank& t : game->OilTanks) note("Oil.X", t.X), note("Oil.Y", t.Y);
    for (const TCrate& t : game->Crates) note("Crate.X", t.X), note("Crate.Y", t.Y);
    for (const TPalm& p : game->Palms) {
      note("Palm.X", p.X), note("Palm.Y", p.Y), note("Palm.Image", p.Image);
      note("Palm.Shown", p.Shown);
    }
  }
  const std::map<std::string, std::pair<int, int>> expected = {
      {"Gun.X", {50, 749}},    {"Gun.Y", {570, 570}},   {"Gun.FireTicks", {0, 19}},
      {"Cloud.X", {0, 799}},   {"Cloud.Y", {50, 249}},  {"Cloud.Speed", {1, 4}},
      {"Cloud.Image", {1, 4}}, {"Oil.X", {50, 749}},    {"Oil.Y", {565, 569}},
      {"Crate.X", {50, 749}},  {"Crate.Y", {564, 568}}, {"Palm.X", {30, 779}},
      {"Palm.Y", {537, 541}},  {"Palm.Image", {1, 3}},  {"Palm.Shown", {0, 1}},
  };
  // Equality asks for both ends exactly: a value outside a range fails, and so does an end that
  // was never reached.
  EXPECT_EQ(seen, expected);
}

// A worked example of the order of the 142 draws (guns, clouds, oil tanks
// and crates in pairs, palms), from the Mersenne Twister's own outputs: with
// seed 1 it gives 1791095845, 4282876139, 3093770124, ... and a draw of
// Random(n) is that output times n, shifted right by 32. The numbers were
// computed outside the game (Python's generator set to the seeded state).
TEST(SetupLevel, DrawsInTheWrittenOrder) {
  struct Case {
    const char* field;
    std::int32_t actual, expected;
  };
  // Both levels start from the same seed and must give the same numbers, so the level may change
  // what is parked but not how many draws are made or in which order.
  for (std::int32_t level : {3, 6}) {
    auto game = testing::startedGame(1);
    game->SetupLevel(level);
    const auto& g = *game;
    // Guns[1].X is 50 + Random(700): 1791095845 times 700, shifted right by 32, is 291, which
    // gives 341. The second output with Random(20) gives 19 for FireTicks. A draw added, dropped
    // or moved shifts the values of those after it.
    const Case cases[] = {
        {"Guns[1].X (draw 1)", g.Guns[1].X, 341},
        {"Guns[1].FireTicks (draw 2)", g.Guns[1].FireTicks, 19},
        {"Guns[5].X (draw 9)", g.Guns[5].X, 152},
        {"Guns[5].FireTicks (draw 10)", g.Guns[5].FireTicks, 4},
        {"Clouds[1].X (draw 11)", g.Clouds[1].X, 73},
        {"Clouds[1].Y (draw 12)", g.Clouds[1].Y, 129},
        {"Clouds[1].Image (draw 14)", g.Clouds[1].Image, 2},
        {"Clouds[20].X (draw 87)", g.Clouds[20].X, 631},
        {"OilTanks[1].X (draw 91)", g.OilTanks[1].X, 363},
        {"OilTanks[1].Y (draw 92)", g.OilTanks[1].Y, 567},
        {"Crates[1].X (draw 93)", g.Crates[1].X, 686},
        {"OilTanks[6].Y (draw 112)", g.OilTanks[6].Y, 567},
        {"Crates[6].Y (draw 114)", g.Crates[6].Y, 567},
        {"Palms[1].X (draw 115)", g.Palms[1].X, 140},
        {"Palms[1].Image (draw 117)", g.Palms[1].Image, 2},
        {"Palms[7].X (draw 139)", g.Palms[7].X, 469},
        {"Palms[7].Shown (draw 142)", g.Palms[7].Shown, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.field << " on level " << level;
    // The last two oil tanks and crates are parked on level 3 but were
    // drawn all the same.
    EXPECT_EQ(g.OilTanks[6].X, level == 3 ? -100 : 87);
    EXPECT_EQ(g.Crates[6].X, level == 3 ? -100 : 451);
    // 5 guns take 2 draws each, 20 clouds 4, 6 pairs of oil tank and crate 4, and 7 palms 4: 10 +
    // 80 + 24 + 28.
    EXPECT_EQ(g.Rng.calls(), 142u);
  }
}

TEST(SetupLevel, ThePlaneRepairsOneHitPerLevelAndANewGameStartsWhole) {
  struct Case {
    std::int32_t level, before, after;
  };
  // Damage drops by one but not below 0, so 3 becomes 2 and 0 stays 0; level 1 sets it to 0
  // whatever it was, as 5 shows. INT32_MIN must give 0 too, although taking one from it would
  // overflow.
  const Case cases[] = {{2, 0, 0}, {2, 1, 0}, {3, 3, 2}, {4, 7, 6},
                        {9, 9, 8}, {1, 5, 0}, {1, 0, 0}, {2, INT32_MIN, 0}};
  for (const Case& c : cases) {
    auto game = testing::startedGame();
    game->Plane.Damage = c.before;
    game->SetupLevel(c.level);
    EXPECT_EQ(game->Plane.Damage, c.after) << c.level << ": " << c.before;
  }
}

TEST(SetupLevel, PutsThePlaneAtItsStartAndClearsBombShotsAndSmoke) {
  auto game = testing::startedGame();
  // These values differ from the ones expected below, so a field that the setup skipped would
  // show.
  game->Plane = {300.5, 410.25, 123.0, 6.3, 2, 4};
  game->Bomb.State = bsExploded;
  for (TProjectile& p : game->Projectiles) p = {1, 12.5, 34.5, 56.0, 70};
  for (TSmokePuff& s : game->SmokePuffs) s = {11, 22, 1.4};
  game->SetupLevel(2);
  EXPECT_EQ(game->Plane.X, -20.0);
  EXPECT_EQ(game->Plane.Y, 20.0);
  EXPECT_EQ(game->Plane.Heading, 0.0);
  EXPECT_EQ(game->Plane.Speed, 5.0);
  EXPECT_EQ(game->Bomb.State, bsCarried);
  for (const TProjectile& p : game->Projectiles) {
    EXPECT_EQ(p.Active, 0);
    EXPECT_EQ(p.Age, 0);
    // Position and heading are left as they were.
    EXPECT_EQ(p.X, 12.5);
    EXPECT_EQ(p.Y, 34.5);
    EXPECT_EQ(p.Heading, 56.0);
  }
  for (const TSmokePuff& s : game->SmokePuffs) {
    // A cleared puff is marked by Frame 4.0, not by 0, and keeps its old place.
    EXPECT_EQ(s.Frame, 4.0);
    EXPECT_EQ(s.X, 11);
    EXPECT_EQ(s.Y, 22);
  }
}

// Whoever starts a level must set Level, GameState and PhaseTicks separately, since the setup
// touches none of them. Of the bomb it resets the State but not the position, heading or speed.
TEST(SetupLevel, LeavesAloneWhatIsNotTheLevels) {
  auto game = testing::startedGame();
  game->Score = -77;
  game->Level = 5;
  game->GameState = gsGameOver;
  game->PhaseTicks = 33;
  game->MouseX = 101;
  game->MouseY = 202;
  game->UpHeld = game->LeftHeld = true;
  game->Plane.SmokeTicks = 5;
  game->Bomb.X = 1.5;
  game->Bomb.Y = 650;
  game->Bomb.Heading = 88;
  game->Bomb.Speed = 4.4;
  // A single marked pixel shows whether the setup redraws or replaces the turned picture.
  game->PlaneRotated.setPixel(3, 3, gfx::kBlack);
  game->SetupLevel(5);
  EXPECT_EQ(game->Score, -77);
  EXPECT_EQ(game->Level, 5);
  EXPECT_EQ(game->GameState, gsGameOver);
  EXPECT_EQ(game->PhaseTicks, 33);
  EXPECT_EQ(game->MouseX, 101);
  EXPECT_EQ(game->MouseY, 202);
  EXPECT_TRUE(game->UpHeld && game->LeftHeld);
  EXPECT_FALSE(game->DownHeld || game->RightHeld);
  EXPECT_EQ(game->Plane.SmokeTicks, 5);
  EXPECT_EQ(game->Bomb.X, 1.5);
  EXPECT_EQ(game->Bomb.Y, 650);
  EXPECT_EQ(game->Bomb.Heading, 88);
  EXPECT_EQ(game->Bomb.Speed, 4.4);
  EXPECT_EQ(game->PlaneRotated.pixel(3, 3), gfx::kBlack);
}

TEST(SetupLevel, LevelNumbersOutsideTheGameStillGiveASoundLayout) {
  // Only levels from 1 up occur in play; a scenario may ask for others.
  struct Case {
    std::int32_t level;
    int guns, onLevel;
  };
  // Level 0 still gets one oil tank and one crate, by level + 1, and below that nothing stands. At
  // the two extremes level - 1 or level + 1 would leave the 32-bit range, yet the counts must
  // still come out as 0 and 0, or 5 and 6.
  const Case cases[] = {{0, 0, 1}, {-1, 0, 0}, {-50, 0, 0}, {INT32_MIN, 0, 0}, {INT32_MAX, 5, 6}};
  for (const Case& c : cases) {
    auto game = testing::startedGame();
    ASSERT_NO_THROW(game->SetupLevel(c.level)) << c.level;
    EXPECT_EQ(countIf(game->Guns, [](const TGun& g) { return g.State == 1; }), c.guns);
    EXPECT_EQ(countIf(game->OilTanks, [](const TOilTank& t) { return t.State == 1; }), c.onLevel);
    EXPECT_EQ(countIf(game->Crates, [](const TCrate& t) { return t.State == 1; }), c.onLevel);
  }
}

}  // namespace
}  // namespace vendra
