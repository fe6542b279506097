// The session: the one 15 ms schedule every front end keeps, inputs while a
// replay plays or the game is paused, pause itself, the error policy, and
// each tick's events.
#include "session/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bot/bot.h"
#include "game/state_checksum.h"
#include "support/test_support.h"

namespace vendra {
namespace {

using namespace std::chrono_literals;
using testing::startedGame;

// ---- the schedule ------------------------------------------------------------

TEST(TickSchedule, KeepsTheGridWhenTicksAreShortOrSlightlyLate) {
  const TickClock::time_point start{};
  TickClock::time_point deadline = start + kTickPeriod;
  // Ticks that end 1 to 14 ms after their deadline: no drift.
  for (int n = 1; n <= 1000; ++n) {
    const auto tickEnd = deadline + std::chrono::milliseconds(1 + n % 14);
    deadline = nextDeadline(deadline, tickEnd);
    ASSERT_EQ(deadline, start + (n + 1) * kTickPeriod) << "tick " << n;
  }
}

TEST(TickSchedule, ALateTickIsNotMadeUp) {
  // How long each tick runs; the third one stalls for 100 ms.
  const std::vector<std::chrono::milliseconds> durations = {1ms, 1ms, 100ms, 1ms, 15ms, 1ms};
  const std::vector<std::chrono::milliseconds> expectedStarts = {15ms,  30ms,  45ms,
                                                                 160ms, 175ms, 205ms};
  const TickClock::time_point start{};
  TickClock::time_point deadline = start + kTickPeriod;
  for (std::size_t i = 0; i < durations.size(); ++i) {
    EXPECT_EQ(deadline - start, expectedStarts[i]) << "tick " << i;
    deadline = nextDeadline(deadline, deadline + durations[i]);
  }
  // Worked examples, as the page's clock once had them: a tick due at 1000 ms
  // that ended at the given moment.
  const TickClock::time_point due = start + 1000ms;
  EXPECT_EQ(nextDeadline(due, start + 1003ms), start + 1015ms);            // short: the grid holds
  EXPECT_EQ(nextDeadline(due, start + 14900us + 1000ms), start + 1015ms);  // late, before the slot
  EXPECT_EQ(nextDeadline(due, start + 1015ms), start + 1030ms);            // the slot has come
  EXPECT_EQ(nextDeadline(due, start + 1100ms), start + 1115ms);            // 100 ms late: one tick
}

TEST(TickSchedule, WaitsWholeMillisecondsRoundedUp) {
  const TickClock::time_point deadline = TickClock::time_point{} + 100ms;
  EXPECT_EQ(millisecondsUntil(deadline, deadline - 14200us), 15);
  EXPECT_EQ(millisecondsUntil(deadline, deadline - 15ms), 15);
  EXPECT_EQ(millisecondsUntil(deadline, deadline - 1us), 1);
  EXPECT_EQ(millisecondsUntil(deadline, deadline), 0);
  EXPECT_EQ(millisecondsUntil(deadline, deadline + 3ms), 0);
}

TEST(SessionClock, TicksWhenDueAndNotBeforeNorWhilePaused) {
  Session session(startedGame());
  const TickClock::time_point start = TickClock::now();
  EXPECT_FALSE(session.advance(start)) << "the clock has not started";
  session.startClock(start + kTickPeriod);
  EXPECT_FALSE(session.advance(start + 14ms));
  EXPECT_TRUE(session.advance(start + 15ms));
  EXPECT_EQ(session.ticks(), 1u);
  EXPECT_GE(session.deadline(), start + 30ms);

  session.pause();
  EXPECT_FALSE(session.due(session.deadline() + 1h));
  EXPECT_FALSE(session.advance(session.deadline() + 1h));
  EXPECT_EQ(session.ticks(), 1u);
  // On resume the clock starts afresh: no burst for the time paused.
  const TickClock::time_point later = session.deadline() + 1h;
  session.resume(later);
  EXPECT_EQ(session.deadline(), later + kTickPeriod);
  EXPECT_FALSE(session.advance(later + 14ms));
  EXPECT_TRUE(session.advance(later + 15ms));
}

// ---- inputs, pause and recording ---------------------------------------

TEST(SessionPause, PressesAndClicksWaitButReleasesAndMovesGetThrough) {
  Session session(startedGame());
  session.input(Input::keyDown(kKeyUp));
  session.pause();
  session.input(Input::keyDown(kKeySpace));
  session.input(Input::keyDown(kKeyDown));
  session.input(Input::mouseMove(60, 560));
  session.input(Input::click());  // on Start: no game begins while paused
  session.input(Input::keyUp(kKeyUp));
  const Game& game = session.game();
  EXPECT_EQ(game.Score, 0);
  EXPECT_FALSE(game.DownHeld);
  EXPECT_FALSE(game.UpHeld);
  EXPECT_EQ(game.MouseX, 60);
  EXPECT_EQ(game.GameState, gsMenu);
}

// A game played with pauses records the same file as one played without:
// nothing is recorded while paused, and the clock stands still.
TEST(SessionPause, ARecordingIsTheSameWithOrWithoutPauses) {
  const auto play = [](bool pauses) {
    Session session(startedGame(4));
    session.record("test", 4);
    bot::Bot bot(4, false);
    for (int tick = 0; tick < 1500; ++tick) {
      bot.act(session.game(), [&](const Input& input) { session.input(input); });
      if (pauses && tick % 300 == 7) {
        session.pause();
        const Game& game = session.game();
        const Input back = Input::mouseMove(game.MouseX, game.MouseY);
        session.input(Input::mouseMove(1, 1));  // moved, and put back, while paused
        session.input(back);
        EXPECT_FALSE(session.advance(TickClock::now() + 1h));
        session.resume(TickClock::now());
      }
      session.tick();
    }
    session.finishRecording();
    return session.takeRecorded();
  };
  const std::string plain = play(false);
  const std::string paused = play(true);
  // The moves made while paused are recorded; everything else is alike.
  EXPECT_NE(plain, paused);
  const replay::Replay a = replay::parseReplay(plain, "plain");
  const replay::Replay b = replay::parseReplay(paused, "paused");
  std::vector<replay::Line> checksA, checksB;
  for (const replay::Line& line : a.lines)
    if (line.kind == replay::Line::Kind::check) checksA.push_back(line);
  for (const replay::Line& line : b.lines)
    if (line.kind == replay::Line::Kind::check) checksB.push_back(line);
  EXPECT_EQ(checksA, checksB);
  EXPECT_EQ(a.endTick, b.endTick);
  EXPECT_EQ(a.endChecksum, b.endChecksum);
}

TEST(SessionInput, AReplayTakesNoInputFromThePlayer) {
  const std::string text = "vendra-replay 1\ngame t\nseed 1\n3 move 60 560\n";
  Session session(startedGame(1));
  session.replay(std::make_unique<replay::Reader>(text, "t.replay"));
  session.input(Input::mouseMove(740, 560));
  session.input(Input::click());
  EXPECT_FALSE(session.closed());
  EXPECT_EQ(session.game().MouseX, 0);
  while (session.tick()) {
  }
  EXPECT_EQ(session.game().MouseX, 60);
  EXPECT_EQ(session.player().outcome(), replay::Player::Outcome::cutShort);
}

TEST(SessionInput, ReleasingTheKeysLetsGoOfEveryKeyStillHeld) {
  Session session(startedGame());
  session.record("t", 1);
  session.input(Input::keyDown(kKeyUp));
  session.input(Input::keyDown(kKeyRight));
  session.input(Input::keyDown(kKeyRight));  // a repeat
  session.input(Input::keyUp(kKeyRight));
  session.input(Input::keyDown(kKeyLeft));
  session.releaseKeys();
  EXPECT_FALSE(session.game().UpHeld);
  EXPECT_FALSE(session.game().LeftHeld);
  const std::string text = session.takeRecorded();
  EXPECT_NE(text.find("0 up 38\n0 up 37\n"), std::string::npos) << text;
  session.releaseKeys();
  EXPECT_EQ(session.takeRecorded(), "") << "nothing is held any more";
}

// ---- the error policy ---------------------------------------------------

TEST(SessionErrors, AHandlerSeesTheErrorAndPlayGoesOn) {
  std::vector<std::string> seen;
  Session session(startedGame(), [&seen](const std::string& message) { seen.push_back(message); });
  session.record("t", 1);
  session.onPicture([](const gfx::Bitmap&) { throw std::runtime_error("no picture today"); });
  EXPECT_TRUE(session.tick());
  EXPECT_TRUE(session.tick());
  EXPECT_EQ(seen, (std::vector<std::string>{"no picture today", "no picture today"}));
  EXPECT_EQ(session.ticks(), 2u);
}

TEST(SessionErrors, WithoutAHandlerTheErrorReachesTheCallerAndTheTickCounts) {
  Session session(startedGame());
  session.record("t", 1);
  session.onPicture([](const gfx::Bitmap&) { throw std::runtime_error("no picture today"); });
  for (int i = 0; i < 100; ++i) EXPECT_THROW(session.tick(), std::runtime_error);
  EXPECT_EQ(session.ticks(), 100u);
  // The tick that threw is recorded with its check, as one that did not.
  EXPECT_NE(session.takeRecorded().find("\n100 check "), std::string::npos);
}

TEST(SessionErrors, AReplayLineThatBreaksTheRulesEndsTheReplayWithItsMessage) {
  const std::string text = "vendra-replay 1\ngame t\nseed 1\n3 click\n50 jump\n";
  Session session(startedGame(1));
  session.replay(std::make_unique<replay::Reader>(text, "t.replay"));
  int ticks = 0;
  while (session.tick()) ++ticks;
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(session.replayOver());
  ASSERT_TRUE(session.replayFailure());
  EXPECT_EQ(*session.replayFailure(),
            "t.replay: line 5: unknown word \"jump\" (a line is down, up, move, click, check or "
            "end)");
  EXPECT_EQ(session.replayDescription(), *session.replayFailure());
}

// A replay stopped after some ticks, its lines due before the next tick
// played: at its whole length it has ended, one tick short it has not, and
// the move due at the end is handed over only when its time has come.
TEST(SessionReplay, SettlingPlaysTheLinesDueBeforeTheNextTick) {
  Session recording(startedGame(3));
  recording.record("t", 3);
  for (int tick = 0; tick < 20; ++tick) recording.tick();
  recording.input(Input::mouseMove(70, 80));
  recording.finishRecording();
  const std::string text = recording.takeRecorded();
  for (const int budget : {19, 20}) {
    SCOPED_TRACE(budget);
    Session session(startedGame(3));
    session.replay(std::make_unique<replay::Reader>(text, "t.replay"));
    for (int tick = 0; tick < budget; ++tick) ASSERT_TRUE(session.tick());
    session.settleReplay();
    EXPECT_EQ(session.replayOver(), budget == 20);
    EXPECT_EQ(session.player().outcome(),
              budget == 20 ? replay::Player::Outcome::finished : replay::Player::Outcome::playing);
    EXPECT_EQ(session.game().MouseX, budget == 20 ? 70 : 0);
    EXPECT_EQ(session.ticks(), static_cast<std::uint64_t>(budget)) << "no tick more";
  }
}

// ---- events and pictures -------------------------------------------------

TEST(SessionEvents, EachTickHandsOverItsEventsAndThoseOfTheInputsBeforeIt) {
  Session session(startedGame());
  session.input(Input::mouseMove(60, 560));
  session.input(Input::click());  // Start
  session.tick();
  ASSERT_EQ(session.events().size(), 2u);
  EXPECT_EQ(session.events()[0], (GameEvent{GameEventKind::buttonPressed, 60, 560}));
  EXPECT_EQ(session.events()[1].kind, GameEventKind::levelBegun);
  session.tick();
  EXPECT_TRUE(session.events().empty());
  while (session.game().GameState != gsPlaying) session.tick();
  session.input(Input::keyDown(kKeySpace));
  session.input(Input::keyDown(kKeyCtrl));
  session.tick();
  ASSERT_GE(session.events().size(), 2u);
  EXPECT_EQ(session.events()[0].kind, GameEventKind::shotFired);
  EXPECT_EQ(session.events()[1].kind, GameEventKind::bombDropped);
}

// Without pixels a session plays the same game: the same checksum after
// every tick of a bot's session, and no picture shown.
TEST(SessionPixels, TicksWithoutPixelsPlayTheSameGame) {
  Session drawn(startedGame(8));
  Session bare(startedGame(8));
  bare.drawPixels(false);
  int shown = 0;
  bare.onPicture([&shown](const gfx::Bitmap&) { ++shown; });
  const gfx::Bitmap before = bare.game().BackBuffer;
  bot::Bot botA(8, false), botB(8, false);
  for (int tick = 0; tick < 3000; ++tick) {
    botA.act(drawn.game(), [&](const Input& input) { drawn.input(input); });
    botB.act(bare.game(), [&](const Input& input) { bare.input(input); });
    drawn.tick();
    bare.tick();
    ASSERT_EQ(stateChecksum(drawn.game()), stateChecksum(bare.game())) << "tick " << tick;
  }
  EXPECT_GE(drawn.game().Level, 1);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(bare.game().BackBuffer.pixels() == before.pixels());
}

// ---- games side by side ------------------------------------------------------

// A bot's game as it went: the checksum after each tick, and its last picture.
struct Course {
  std::vector<std::uint64_t> checksums;
  std::vector<gfx::Colour> picture;
  std::int32_t level = 0;
};

// A bot playing a game of its own seed, a tick at a time.
class BotGame {
 public:
  BotGame(std::uint32_t seed, bool pixels) : session_(startedGame(seed)), bot_(seed, false) {
    session_.drawPixels(pixels);
  }
  void tick() {
    bot_.act(session_.game(), [this](const Input& input) { session_.input(input); });
    session_.tick();
    course_.checksums.push_back(stateChecksum(session_.game()));
  }
  Course end() {
    course_.picture = session_.game().BackBuffer.pixels();
    course_.level = session_.game().Level;
    return std::move(course_);
  }

 private:
  Session session_;
  bot::Bot bot_;
  Course course_;
};

Course alone(std::uint32_t seed, bool pixels, int ticks) {
  BotGame game(seed, pixels);
  for (int tick = 0; tick < ticks; ++tick) game.tick();
  return game.end();
}

// Where a game beside another parted from the same game played alone.
void expectTheSameCourse(const Course& beside, const Course& byItself) {
  ASSERT_EQ(beside.checksums.size(), byItself.checksums.size());
  const auto [parted, _] =
      std::mismatch(beside.checksums.begin(), beside.checksums.end(), byItself.checksums.begin());
  EXPECT_EQ(parted, beside.checksums.end())
      << "parts ways after tick " << (parted - beside.checksums.begin());
  EXPECT_TRUE(beside.picture == byItself.picture) << "the last pictures differ";
  EXPECT_GE(byItself.level, 1) << "the bot's game reached play";
}

constexpr int kSideBySideTicks = 2500;

// Games in one program share nothing: two bots' games ticked in turn, the
// second made while the first plays (as a kept game is checked, or a
// watched one replayed, beside the game played), each play as it plays
// alone, drawn or not.
TEST(SessionSideBySide, GamesTickedInTurnPlayAsEachAlone) {
  constexpr int kSecondFrom = 400;
  for (const bool pixels : {true, false}) {
    SCOPED_TRACE(pixels ? "drawn" : "without pixels");
    BotGame first(8, pixels);
    for (int tick = 0; tick < kSecondFrom; ++tick) first.tick();
    BotGame second(21, pixels);
    for (int tick = kSecondFrom; tick < kSideBySideTicks; ++tick) {
      first.tick();
      second.tick();
    }
    for (int tick = 0; tick < kSecondFrom; ++tick) second.tick();
    expectTheSameCourse(first.end(), alone(8, pixels, kSideBySideTicks));
    expectTheSameCourse(second.end(), alone(21, pixels, kSideBySideTicks));
  }
}

// Nor on two threads at once: the board's checkers replay files on several,
// and the window's kept games are checked on a thread beside the game drawn.
TEST(SessionSideBySide, GamesOnTwoThreadsPlayAsEachAlone) {
  Course drawn, bare;
  {
    std::jthread one([&drawn] { drawn = alone(8, true, kSideBySideTicks); });
    std::jthread other([&bare] { bare = alone(21, false, kSideBySideTicks); });
  }
  expectTheSameCourse(drawn, alone(8, true, kSideBySideTicks));
  expectTheSameCourse(bare, alone(21, false, kSideBySideTicks));
}

}  // namespace
}  // namespace vendra
