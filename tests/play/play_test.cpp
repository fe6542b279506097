// Play over the null ports, in-process: what a front end gets out of a tick
// (the picture and its layers, the cues, the kept games) for the cases the
// window and the page both rely on.
#include "play/play.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/key_codes.h"
#include "game/menu_buttons.h"
#include "game/world.h"
#include "gfx/banner.h"
#include "gfx/notice.h"
#include "gfx/panel.h"
#include "keep/check.h"
#include "play/null_ports.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::play {
namespace {

using vendra::testing::fakePictures;
using vendra::testing::startedGame;

// 2026-05-01 12:00:00 UTC, for the kept files' names.
constexpr std::int64_t kNoon = 1'777'636'800'000;

struct Table {
  NullScreen screen;
  NullSpeaker speaker;
  MemoryStore store;
  std::vector<std::string> said;
  std::vector<std::string> failures;
  // The text of the replay playing, read line by line as it plays: kept
  // here, since a session's reader only looks at it.
  std::unique_ptr<std::string> replayed;
  std::unique_ptr<Play> play;

  explicit Table(bool keep = true, std::uint32_t tickBound = replay::kMaxTick) {
    auto session = std::make_unique<Session>(startedGame(7));
    session->record("test", 7);
    keep::Keeper::Options keeper("t");
    keeper.checkSlice = 100000;
    keeper.clock = [] { return kNoon; };
    keeper.tickBound = tickBound;
    Options options;
    if (keep)
      options.keep =
          Options::Keep{fakePictures(),
                        [this](keep::Tell kind, const std::string& message) {
                          (kind == keep::Tell::failure ? failures : said).push_back(message);
                        },
                        keeper};
    play = std::make_unique<Play>(std::move(session), Ports{screen, speaker, &store}, options);
    play->startClock(TickClock::now());
  }
  const Game& game() const { return play->session().game(); }
  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) play->tick();
  }
  // Start, then the nose down into the ground: the game over.
  void playGame() {
    play->input(Input::mouseMove(kStartButton.left + 5, kStartButton.top + 5), Device::keyboard);
    tick(3);
    play->input(Input::click(), Device::keyboard);
    tick(120);
    for (int dive = 0; dive < 10 && game().GameState != gsGameOver; ++dive) {
      play->input(Input::keyDown(kKeyDown), Device::keyboard);
      tick(12);
      play->input(Input::keyUp(kKeyDown), Device::keyboard);
      for (int i = 0; i < 400 && game().GameState != gsGameOver; ++i) tick();
    }
    ASSERT_EQ(game().GameState, gsGameOver);
  }
  void backToTheMenu() {
    play->input(Input::click(), Device::keyboard);
    tick(5);
  }
};

gfx::Bitmap withBanner(gfx::Bitmap picture, std::string_view text) {
  gfx::drawBanner(picture, text);
  return picture;
}

TEST(PlayKeep, AGameIsKeptAtItsGameOverAndItsRankWrittenUnderThePanel) {
  Table t;
  t.tick(20);
  t.playGame();
  ASSERT_EQ(t.store.games.size(), 1u);
  const auto& [name, text] = *t.store.games.begin();
  EXPECT_EQ(name, keep::keptName(kNoon, "t"));
  // The whole session up to the game over, which replays to the game.
  const keep::Verdict verdict = keep::checkKept(text, name, fakePictures());
  ASSERT_TRUE(verdict.good) << verdict.problem;
  EXPECT_EQ(verdict.game.score, t.game().Score);
  // Checked a slice a tick; then ranked, on a copy of the picture.
  t.tick(5);
  EXPECT_TRUE(t.play->keeper()->settled());
  EXPECT_EQ(t.play->keeper()->overlay().rankLine(), "your best so far");
  EXPECT_NE(t.screen.last.pixels(), t.game().BackBuffer.pixels());
  EXPECT_TRUE(t.store.listedSettled);
  // Back on the menu its line is among the best scores.
  t.backToTheMenu();
  ASSERT_EQ(t.play->keeper()->overlay().bestLines().size(), 1u);
  EXPECT_NE(t.screen.last.pixels(), t.game().BackBuffer.pixels());
}

TEST(PlayKeep, AGameUnderWayIsKeptWhenTheProgramEndsAndChecked) {
  Table t;
  t.play->input(Input::mouseMove(kStartButton.left + 5, kStartButton.top + 5), Device::keyboard);
  t.tick(2);
  t.play->input(Input::click(), Device::keyboard);
  t.tick(150);
  t.play->input(Input::keyDown(kKeyUp), Device::keyboard);  // after the last tick: kept too
  t.play->end();
  ASSERT_EQ(t.store.games.size(), 1u);
  const std::string& text = t.store.games.begin()->second;
  EXPECT_NE(text.find("152 down 38\n"), std::string::npos) << text;
  // Checked before the program ends, so that the store's summary has it.
  ASSERT_EQ(t.store.lastListed.size(), 1u);
  EXPECT_EQ(t.store.lastListed[0].state, keep::KeptEntry::State::good);
  EXPECT_FALSE(t.store.lastListed[0].game.over);
  t.play->end();  // once
  EXPECT_EQ(t.store.games.size(), 1u);
}

TEST(PlayKeep, TwoGamesKeptInOneMillisecondGetNamesOfTheirOwn) {
  Table t;
  t.playGame();
  t.backToTheMenu();
  t.playGame();
  EXPECT_EQ(t.store.games.size(), 2u);
  EXPECT_TRUE(t.store.games.contains(keep::keptName(kNoon, "t")));
  EXPECT_TRUE(t.store.games.contains(keep::keptName(kNoon + 1, "t")));
}

TEST(PlayKeep, KeepingStopsAtTheLongestARecordingHolds) {
  Table t(true, 300);
  t.tick(310);
  t.playGame();
  t.play->end();
  EXPECT_TRUE(t.store.games.empty());
}

TEST(PlayKeep, AStoreWriteThatFailsIsToldOnceAndTheRankLineSaysSo) {
  Table t;
  t.store.failAll = true;
  t.playGame();
  t.tick(3);
  EXPECT_EQ(t.play->keeper()->overlay().rankLine(), "this game could not be kept");
  t.backToTheMenu();
  t.playGame();
  t.tick(3);
  ASSERT_EQ(t.failures.size(), 1u);
  EXPECT_NE(t.failures[0].find("no room; the game goes on"), std::string::npos) << t.failures[0];
  EXPECT_TRUE(t.play->keeper()->entries().empty());
}

TEST(PlayKeep, GamesFoundAtStartAreCheckedAndTheBadOnesSaid) {
  Table source;
  source.playGame();
  Table t;
  t.store.found = {{keep::keptName(kNoon - 5000, "old"), source.store.games.begin()->second},
                   {keep::keptName(kNoon - 4000, "old"), std::string("not a replay\n")},
                   {"notes.txt", std::string()}};
  t.tick(10);
  ASSERT_TRUE(t.play->keeper()->settled());
  const auto& entries = t.play->keeper()->entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].state, keep::KeptEntry::State::good);
  EXPECT_EQ(entries[1].state, keep::KeptEntry::State::bad);
  EXPECT_EQ(entries[2].state, keep::KeptEntry::State::bad);
  ASSERT_EQ(t.said.size(), 1u);
  EXPECT_NE(t.said[0].find("a kept game is not listed"), std::string::npos);
  // The page's list: best first, then the rest latest first.
  const std::string json = keep::listJson(entries);
  EXPECT_EQ(json.find(keep::keptName(kNoon - 5000, "old")), 10u) << json;
  EXPECT_LT(json.find("\"rank\":1"), json.find(keep::keptName(kNoon - 4000, "old"))) << json;
  EXPECT_LT(json.find(keep::keptName(kNoon - 4000, "old")), json.find("notes.txt")) << json;
}

TEST(PlayPicture, TheMuteNoticeLiesOverThePauseNoticeAndRunsOut) {
  Table t(false);
  t.tick(5);
  const gfx::Bitmap game = t.game().BackBuffer;
  t.play->command({Command::Kind::togglePause, Device::keyboard});
  const gfx::Bitmap paused = t.screen.last;
  EXPECT_EQ(paused.pixels(), gfx::withNotice(game, pausedNotice(Device::keyboard)).pixels());
  t.play->command({Command::Kind::toggleMute});
  EXPECT_TRUE(t.speaker.muted);
  EXPECT_EQ(t.screen.last.pixels(), withBanner(paused, "Sound off").pixels());
  EXPECT_EQ(t.game().BackBuffer.pixels(), game.pixels()) << "drawn into the game";
  // The front end wakes when it runs out, and the notice goes.
  const auto wake = t.play->wakeAt();
  ASSERT_TRUE(wake);
  t.play->advance(*wake);
  EXPECT_EQ(t.screen.last.pixels(), paused.pixels());
  EXPECT_FALSE(t.play->wakeAt()) << "paused: nothing to wake for";
  // Each device's notice says how to go on with it.
  t.play->command({Command::Kind::togglePause});
  t.play->command({Command::Kind::togglePause, Device::pad});
  EXPECT_EQ(t.screen.last.pixels(), gfx::withNotice(game, pausedNotice(Device::pad)).pixels());
  EXPECT_NE(t.screen.last.pixels(), paused.pixels());
  t.play->command({Command::Kind::togglePause});
  EXPECT_EQ(t.screen.last.pixels(), game.pixels()) << "the game's picture again";
  // Without a device M says so.
  NullSpeaker silent(false);
  EXPECT_EQ(muteNotice(silent.heard(), false), "No sound device");
}

// What `recorded` recorded, its file finished.
std::string finished(Session& recorded) {
  recorded.finishRecording();
  return recorded.takeRecorded();
}

// `text` played back in `t` in place of its session. `t` keeps the text for
// as long as it plays, so that it may be a temporary (`finished(...)`).
void replayIn(Table& t, std::string text) {
  auto kept = std::make_unique<std::string>(std::move(text));
  auto session = std::make_unique<Session>(startedGame(7));
  session->replay(std::make_unique<replay::Reader>(*kept, "r.replay"));
  t.play->replaceSession(std::move(session));
  t.replayed = std::move(kept);  // the one played before, if any, let go with its session
}

TEST(PlayPicture, AReplaysEndIsToldOnceAndWrittenOverItsLastPicture) {
  Session recorded(startedGame(7));
  recorded.record("test", 7);
  for (int i = 0; i < 40; ++i) recorded.tick();
  const std::string text = finished(recorded);
  Table t(false);
  replayIn(t, text);
  int ended = 0;
  for (int i = 0; i < 60; ++i) ended += t.play->tick().replayEnded ? 1 : 0;
  EXPECT_EQ(ended, 1);
  // How it ended and the game's score and level; the checksums are stderr's.
  const auto [heading, words] = replayEndNotice(t.play->session());
  EXPECT_EQ(heading, "Replay finished");
  EXPECT_EQ(words, t.game().Level > 0 ? "score 0, level " + std::to_string(t.game().Level) : "");
  // Below the GAME OVER panel's place, where a replay mostly ends.
  gfx::Bitmap noted = t.game().BackBuffer;
  gfx::drawTitledNotice(noted, heading, words, 208 + t.game().GameOverPanel.height());
  EXPECT_EQ(t.screen.last.pixels(), noted.pixels());
}

TEST(PlayPicture, AReplaysEndAtAGameOverStandsBelowTheGameOverPanel) {
  // Start, then the nose down into the ground, and the click past its
  // game over (the menu screen is drawn only at the next tick), recorded.
  Session recorded(startedGame(7));
  recorded.record("test", 7);
  recorded.input(Input::mouseMove(kStartButton.left + 5, kStartButton.top + 5));
  for (int i = 0; i < 3; ++i) recorded.tick();
  recorded.input(Input::click());
  for (int i = 0; i < 120; ++i) recorded.tick();
  for (int dive = 0; dive < 10 && recorded.game().GameState != gsGameOver; ++dive) {
    recorded.input(Input::keyDown(kKeyDown));
    for (int i = 0; i < 12; ++i) recorded.tick();
    recorded.input(Input::keyUp(kKeyDown));
    for (int i = 0; i < 400 && recorded.game().GameState != gsGameOver; ++i) recorded.tick();
  }
  ASSERT_EQ(recorded.game().GameState, gsGameOver);
  recorded.tick();
  recorded.input(Input::click());
  // Finished with another game already made, the text a temporary: the
  // table keeps it while it plays.
  Table t(false);
  recorded.tick();
  replayIn(t, finished(recorded));
  for (int i = 0; i < 5000 && !t.play->session().replayOver(); ++i) t.tick();
  t.tick();
  ASSERT_EQ(t.play->session().player().outcome(), replay::Player::Outcome::finished)
      << t.play->session().replayDescription();
  const int panelBottom = 200 + t.game().GameOverPanel.height();
  ASSERT_GT(panelBottom, 200) << "the test's pictures have a GAME OVER panel";
  // The GAME OVER panel only dimmed, none of the notice over it; the
  // notice's plate below it.
  const gfx::Bitmap& shown = t.screen.last;
  const gfx::Bitmap& game = t.game().BackBuffer;
  for (int y = 200; y < panelBottom; ++y) {
    for (int x = 300; x < 500; ++x)
      ASSERT_EQ(shown.pixel(x, y), (game.pixel(x, y) >> 1) & 0x7F7F7F) << x << ", " << y;
  }
  int navy = 0;
  for (int y = panelBottom; y < 600; ++y) navy += shown.pixel(400, y) == gfx::look::kNavy;
  EXPECT_GT(navy, 20);
}

TEST(PlaySound, EveryTicksCuesAndTheEngineGoToTheSpeaker) {
  Table t(false);
  t.playGame();
  EXPECT_FALSE(t.speaker.cues.empty()) << "the crash is heard";
  t.tick();
  EXPECT_FALSE(t.speaker.lastEngine) << "no engine on the game-over screen";
}

}  // namespace
}  // namespace vendra::play
