// The table from the game's events to its sounds: every event kind has its
// sound file, the x of an event places it, the wobble stays small and is
// the table's own, the game-over jingle waits for the crash, and the engine
// follows the plane's speed in play only.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <vector>

#include "game/world.h"
#include "sound/cues.h"
#include "support/test_support.h"

namespace vendra::sound {
namespace {

TEST(SoundTable, EveryEventKindHasARowAndEveryEffectAnEvent) {
  const auto rows = eventSounds();
  ASSERT_EQ(rows.size(), kGameEventKinds);
  std::set<Sound> used;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(eventName(static_cast<GameEventKind>(i))));
    EXPECT_EQ(static_cast<std::size_t>(rows[i].kind), i);
    EXPECT_NE(rows[i].sound, Sound::engine);
    EXPECT_GT(rows[i].gain, 0.0f);
    EXPECT_LE(rows[i].gain, 1.0f);
    EXPECT_GE(rows[i].wobble, 0.0f);
    EXPECT_LE(rows[i].wobble, 0.1f);  // a wobble, not another sound
    used.insert(rows[i].sound);
  }
  // Each effect belongs to one event; only the engine's loop is no event's.
  EXPECT_EQ(used.size(), kSoundCount - 1);
  for (const Sound sound : kAllSounds) {
    const auto file =
        std::filesystem::path(testing::dataDir()) / (std::string(soundName(sound)) + ".wav");
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    EXPECT_EQ(soundNamed(soundName(sound)), sound);
  }
  EXPECT_EQ(soundNamed("no_such_sound"), std::nullopt);
}

TEST(SoundTable, TheGameOverJingleFollowsTheCrash) {
  CueMaker maker;
  std::vector<Cue> cues;
  // The tick of a crash hands over both events at once.
  const std::vector<GameEvent> crash = {{GameEventKind::planeCrashed, 358, 543},
                                        {GameEventKind::gameOver, 0, 0}};
  maker.cues(crash, cues);
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_EQ(cues[0].sound, Sound::planeCrash);
  EXPECT_EQ(cues[0].delayMs, 0);
  EXPECT_EQ(cues[1].sound, Sound::gameOver);
  EXPECT_GE(cues[1].delayMs, 400);
  EXPECT_LE(cues[1].delayMs, 1000);
}

TEST(SoundTable, AnEventsXPlacesItsSound) {
  struct Case {
    GameEventKind kind;
    int x;
    float pan;
  };
  const Case cases[] = {
      {GameEventKind::shotFired, 400, 0.0f},       // the middle
      {GameEventKind::shotFired, 0, -0.6f},        // the left edge: towards the left, not in it
      {GameEventKind::gunDestroyed, 800, 0.6f},    // the right edge
      {GameEventKind::crateDestroyed, 600, 0.3f},  // half way right
      {GameEventKind::shellFired, -100, -0.6f},    // beyond an edge: held at it
      {GameEventKind::levelBegun, 0, 0.0f},        // the screens' events sound in the middle
      {GameEventKind::gameOver, 0, 0.0f},
  };
  for (const Case& c : cases) {
    CueMaker maker;
    std::vector<Cue> cues;
    maker.cues(std::vector<GameEvent>{{c.kind, c.x, 300}}, cues);
    ASSERT_EQ(cues.size(), 1u);
    EXPECT_NEAR(cues[0].pan, c.pan, 1e-6) << eventName(c.kind) << " at x " << c.x;
  }
}

TEST(SoundTable, TheWobbleIsSmallVariedAndItsOwn) {
  // Two makers with one seed agree; the rates stray within each row's bound,
  // and the jingles never stray.
  CueMaker first(7), second(7), other(8);
  std::vector<Cue> a, b, c;
  std::vector<GameEvent> events;
  for (std::size_t k = 0; k < kGameEventKinds; ++k)
    for (int n = 0; n < 50; ++n) events.push_back({static_cast<GameEventKind>(k), 100, 100});
  first.cues(events, a);
  second.cues(events, b);
  other.cues(events, c);
  ASSERT_EQ(a.size(), events.size());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (std::size_t i = 0; i < a.size(); ++i) {
    const EventSound& row = eventSounds()[static_cast<std::size_t>(events[i].kind)];
    EXPECT_LE(std::fabs(a[i].rate - 1.0f), row.wobble + 1e-6f) << eventName(events[i].kind);
  }
  std::set<float> shotRates;
  for (std::size_t i = 0; i < 50; ++i) shotRates.insert(a[i].rate);
  EXPECT_GT(shotRates.size(), 40u) << "the shots' rates hardly vary";
}

TEST(SoundTable, TheEngineFollowsTheSpeedInPlayOnly) {
  struct Case {
    std::int32_t state;
    double speed;
    std::optional<float> rate;
  };
  const Case cases[] = {
      {gsPlaying, 5.0, 1.0f},  // the speed a level starts at: as recorded
      {gsPlaying, 4.0, 0.8f},  // the slowest
      {gsPlaying, 6.5, 1.3f},  // the fastest
      {gsPlaying, 6.499999999999995, 1.3f},
      {gsPlaying, 3.0, 0.8f},  // set out of range: held to the range
      {gsPlaying, 100.0, 1.3f},
      {gsPlaying, std::nan(""), 1.0f},
      {gsMenu, 5.0, std::nullopt},  // the other screens: silent
      {gsLevelIntro, 5.0, std::nullopt},
      {gsGameOver, 5.0, std::nullopt},
      {7, 5.0, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<EngineCue> engine = engineCue(c.state, c.speed);
    ASSERT_EQ(engine.has_value(), c.rate.has_value()) << "state " << c.state;
    if (!engine) continue;
    EXPECT_NEAR(engine->rate, *c.rate, 1e-6) << "speed " << c.speed;
    EXPECT_GT(engine->gain, 0.0f);
    EXPECT_LE(engine->gain, 1.0f);
  }
}

}  // namespace
}  // namespace vendra::sound
