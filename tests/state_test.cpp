// Tests of the state as a value: a copy plays on exactly like the original,
// and the checksum has the fixed byte form that recorded games rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string_view>

#include "game/game.h"
#include "game/state_checksum.h"
#include "game/state_fields.h"
#include "support/test_support.h"

namespace vendra {
namespace {

std::uint64_t fnv(std::string_view text) {
  Fnv1a64 hash;
  for (char c : text) hash.byte(static_cast<std::uint8_t>(c));
  return hash.value();
}

TEST(StateChecksum, IsFnv1a64) {
  // The published test values of 64-bit FNV-1a.
  EXPECT_EQ(fnv(""), 0xcbf29ce484222325u);
  EXPECT_EQ(fnv("a"), 0xaf63dc4c8601ec8cu);
  EXPECT_EQ(fnv("foobar"), 0x85944171f73967e8u);
}

// The pinned values come from tests/scenarios/state_checksum.py, which hashes the
// state as vendra-sim prints it and knows nothing of the game's code:
//   vendra-sim tests/scenarios/checksum_NAME.json | state_checksum.py --seed N
// The three scenarios check the same values from the runner's side; the
// tests below run the same steps on the game directly.

TEST(StateChecksum, OfTheStartIsPinned) {
  EXPECT_EQ(stateChecksum(State{}), 0xcab7db0500850df4u);
  auto game = testing::startedGame(1);
  EXPECT_EQ(stateChecksum(*game), 0xcab7db0500850df4u);
}

TEST(StateChecksum, AfterAStretchOfPlayIsPinned) {
  auto game = testing::startedGame(42);
  game->PaintBox1MouseMove(50, 560);
  game->PaintBox1Click();
  game->NextLevel();
  game->NextLevel();
  const auto ticks = [&](int n) {
    for (int i = 0; i < n; ++i) game->Timer1Timer();
  };
  ticks(150);
  game->FormKeyDown(kKeySpace);
  game->FormKeyDown(kKeyDown);
  ticks(30);
  game->FormKeyUp(kKeyDown);
  game->FormKeyDown(kKeyCtrl);
  ticks(30);
  ASSERT_EQ(game->Level, 3);
  ASSERT_EQ(game->Rng.calls(), 589u);
  EXPECT_EQ(stateChecksum(*game), 0x6f658da6426afbaau);
}

TEST(StateChecksum, OverAwkwardValuesIsPinned) {
  auto game = testing::startedGame(4000000000u);
  for (int i = 0; i < 3; ++i) game->Timer1Timer();
  game->Score = std::numeric_limits<std::int32_t>::min();
  game->Level = std::numeric_limits<std::int32_t>::max();
  game->MouseX = -1;
  game->DownHeld = true;
  game->RightHeld = true;
  game->Plane.X = -0.0;
  game->Plane.Y = std::numeric_limits<double>::max();
  game->Plane.Heading = std::numeric_limits<double>::denorm_min();
  game->Plane.Speed = -2.5;
  game->Bomb.Y = 0.1;
  game->Guns[5].FireTicks = std::numeric_limits<std::int32_t>::max();
  game->Projectiles[1].Active = 1;
  game->Projectiles[40].Heading = 359.999;
  game->Clouds[20].Y = -7;
  game->Palms[7].Image = 3;
  game->SmokePuffs[6].Frame = 6.2;
  EXPECT_EQ(stateChecksum(*game), 0x53c3b54801490b23u);
}

// Each field of the table, the generator's count and its seed count; a
// change anywhere gives another checksum.
TEST(StateChecksum, EveryFieldCounts) {
  State state;
  std::set<std::uint64_t> seen = {stateChecksum(state)};
  int changes = 0;
  const auto change = [&](auto& field) {
    const auto old = field;
    using T = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<T, bool>)
      field = !field;
    else
      field = static_cast<T>(1000 + changes);
    ++changes;
    EXPECT_TRUE(seen.insert(stateChecksum(state)).second) << "change " << changes;
    field = old;
  };
  forEachRecord(state, [&](auto& record, auto fields) {
    forEachField(record, fields, [&](std::string_view, auto& value) { change(value); });
  });
  EXPECT_EQ(changes, 408);

  state.Rng.next(10);
  EXPECT_TRUE(seen.insert(stateChecksum(state)).second) << "a draw";
  state.Rng.seed(2);
  EXPECT_TRUE(seen.insert(stateChecksum(state)).second) << "another seed";
  state.Rng.seed(1);
  EXPECT_EQ(stateChecksum(state), stateChecksum(State{}));

  // The tick's velocity is made afresh before every use: not part of it.
  state.vx = 3.5;
  state.vy = -1;
  EXPECT_EQ(stateChecksum(state), stateChecksum(State{}));
}

// Plays `ticks` ticks: a shot every 37th tick, the bomb every 90th, and the
// nose turned to keep the plane between y 150 and 350.
void play(Game& game, int ticks) {
  for (int t = 0; t < ticks; ++t) {
    if (t % 37 == 0) game.FormKeyDown(kKeySpace);
    if (t % 90 == 10) game.FormKeyDown(kKeyCtrl);
    const bool low = game.Plane.Y > 350;
    const bool high = game.Plane.Y < 150;
    if (low) game.FormKeyDown(kKeyUp);
    if (high) game.FormKeyDown(kKeyDown);
    if (!low) game.FormKeyUp(kKeyUp);
    if (!high) game.FormKeyUp(kKeyDown);
    game.Timer1Timer();
  }
}

// Everything the rules depend on is in the State: a copy put into another
// game, even one started with another seed and on another screen, goes on
// exactly like the original under the same input.
TEST(State, ACopyPlaysOnLikeTheOriginal) {
  auto original = testing::startedGame(5);
  original->PaintBox1MouseMove(50, 560);
  original->PaintBox1Click();
  original->Level = 3;
  original->SetupLevel(3);
  play(*original, 300);
  ASSERT_EQ(original->GameState, gsPlaying);
  const State saved = original->state();

  auto other = testing::startedGame(99);
  play(*other, 17);
  other->state() = saved;
  EXPECT_EQ(other->state(), original->state());

  play(*original, 400);
  play(*other, 400);
  ASSERT_EQ(original->GameState, gsPlaying);
  EXPECT_NE(original->state(), saved) << "the game moved on";
  EXPECT_EQ(other->state(), original->state());
  EXPECT_EQ(stateChecksum(*other), stateChecksum(*original));
}

}  // namespace
}  // namespace vendra
