// Kept games without a platform: finding a session's games, checking a kept
// file by replaying it, which files stay, the index and the writing over
// the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "game/menu_buttons.h"
#include "game/world.h"
#include "gfx/panel.h"
#include "keep/check.h"
#include "keep/game_watch.h"
#include "keep/index.h"
#include "keep/keeper.h"
#include "keep/overlay.h"
#include "keep/remembered.h"
#include "keep/table.h"
#include "play/null_ports.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::keep {
namespace {

using vendra::testing::fakePictures;
using vendra::testing::startedGame;

constexpr int kDown = 40;

// A session played as a player would, recording, every tick watched: a
// while on the menu, then games of Start and a dive into the ground.
struct Played {
  std::unique_ptr<Session> session = std::make_unique<Session>(startedGame(7));
  GameWatch watch;
  std::string text;
  std::vector<GameWatch::Change> changes;
  Keeper* keeper = nullptr;  // handed the session as a front end does, when set

  Played() { session->record("test", 7); }
  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      session->tick();
      const std::string more = session->takeRecorded();
      text += more;
      if (keeper) {
        keeper->recorded(more);
        keeper->afterTick(*session);
      }
      const auto change = watch.observe(static_cast<std::uint32_t>(session->ticks()),
                                        session->events(), session->game());
      if (change != GameWatch::Change::none) changes.push_back(change);
    }
  }
  void input(const Input& input) { session->input(input); }
  // Start, then the nose held down until the crash; the text of the kept
  // file at the game over.
  std::string playGame() {
    input(Input::mouseMove(kStartButton.left + 5, kStartButton.top + 5));
    tick(3);
    input(Input::click());
    tick(120);
    // The nose a little down, then straight on into the ground.
    for (int dive = 0; dive < 10 && session->game().GameState != gsGameOver; ++dive) {
      input(Input::keyDown(kDown));
      tick(12);
      input(Input::keyUp(kDown));
      for (int i = 0; i < 400 && session->game().GameState != gsGameOver; ++i) tick();
    }
    EXPECT_EQ(session->game().GameState, gsGameOver);
    text += session->takeRecorded();
    return text + endLine(static_cast<std::uint32_t>(session->ticks()), session->game());
  }
};

TEST(KeepWatch, FindsEachGameFromItsStartClickToItsCrash) {
  Played played;
  played.tick(50);
  EXPECT_FALSE(played.watch.current());
  const std::string first = played.playGame();
  ASSERT_TRUE(played.watch.last());
  const GameSpan game = *played.watch.last();
  EXPECT_TRUE(game.over);
  EXPECT_EQ(game.score, played.session->game().Score);
  EXPECT_EQ(game.level, 1);
  EXPECT_EQ(game.endTick, played.session->ticks());
  // The click stands in the recording before the tick the span starts at.
  EXPECT_NE(first.find("\n" + std::to_string(game.startTick) + " click\n"), std::string::npos);
  // Space on the game-over screen costs a point; the game's score stays.
  played.input(Input::keyDown(32));
  played.tick(5);
  EXPECT_EQ(played.watch.last()->score, game.score);
  played.input(Input::click());  // back to the menu
  played.tick(20);
  played.playGame();
  EXPECT_EQ(played.changes, (std::vector{GameWatch::Change::started, GameWatch::Change::ended,
                                         GameWatch::Change::started, GameWatch::Change::ended}));
  EXPECT_GT(played.watch.last()->startTick, game.endTick);
}

TEST(KeepCheck, AKeptFileReplaysToTheGameAsPlayed) {
  Played played;
  played.tick(30);
  played.playGame();
  played.input(Input::click());
  played.tick(10);
  // The second game is the file's: the whole session up to its end.
  const std::string text = played.playGame();
  const GameSpan live = *played.watch.last();
  const Verdict whole = checkKept(text, "kept.replay", fakePictures());
  ASSERT_TRUE(whole.good) << whole.problem;
  EXPECT_EQ(whole.game, live);
  // A slice at a time, as the page checks, to the same verdict.
  KeptCheck sliced(text, "kept.replay", fakePictures());
  int slices = 0;
  while (!sliced.step(37)) ++slices;
  EXPECT_GT(slices, 10);
  EXPECT_EQ(sliced.verdict().game, live);
}

// A check reads its text a slice at a time: a temporary string would be gone
// before the next slice, so it is refused when the program is built.
static_assert(!std::is_constructible_v<KeptCheck, std::string, std::string, PictureLoader>);
static_assert(std::is_constructible_v<KeptCheck, const std::string&, std::string, PictureLoader>);

TEST(KeepCheck, AFileThatDoesNotReplayToAGameIsBadAndSaysWhy) {
  Played played;
  played.tick(30);
  const std::string text = played.playGame();
  const std::string withoutEnd = text.substr(0, text.rfind(" end ") - 4);
  Played menuOnly;
  menuOnly.tick(200);
  const std::string noGame =
      menuOnly.text +
      endLine(static_cast<std::uint32_t>(menuOnly.session->ticks()), menuOnly.session->game());
  // A key changed: Down becomes Up, the dive another flight.
  std::string edited = text;
  const std::size_t down = edited.find(" down 40\n");
  ASSERT_NE(down, std::string::npos);
  edited.replace(down, 9, " down 38\n");

  struct Case {
    const char* what;
    std::string text;
    std::uint64_t budget;
    const char* problem;
  };
  const Case cases[] = {
      {"an input edited", edited, kCheckTickBudget, "does not replay: checksum differs"},
      {"cut short", withoutEnd.substr(0, withoutEnd.rfind('\n') + 1), kCheckTickBudget,
       "cut short"},
      {"no game in it", noGame, kCheckTickBudget, "holds no game"},
      {"not a replay", "hello\n", kCheckTickBudget, "kept.replay: line 1"},
      {"empty", "", kCheckTickBudget, "kept.replay"},
      {"longer than the budget", text, 100, "longer than 100 ticks"},
  };
  for (const Case& c : cases) {
    const Verdict verdict = checkKept(c.text, "kept.replay", fakePictures(), c.budget);
    EXPECT_FALSE(verdict.good) << c.what;
    EXPECT_NE(verdict.problem.find(c.problem), std::string::npos)
        << c.what << ": " << verdict.problem;
  }
}

TEST(KeepCheck, TheLeadInRunsWithoutPicturesToTheTickAsked) {
  Played played;
  played.tick(300);
  const std::string text = played.playGame();
  const std::uint32_t start = played.watch.last()->startTick;
  auto game = startedGame(7);
  Session session(std::move(game));
  session.replay(std::make_unique<replay::Reader>(text, "kept.replay"));
  int shown = 0;
  session.onPicture([&shown](const gfx::Bitmap&) { ++shown; });
  runLeadIn(session, watchFrom(start));
  EXPECT_EQ(session.ticks(), start - kMenuShownBeforeStart);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(session.game().DrawsPixels);
  while (session.tick()) {
  }
  EXPECT_EQ(session.player().outcome(), replay::Player::Outcome::finished);
  EXPECT_EQ(shown, static_cast<int>(session.ticks() - (start - kMenuShownBeforeStart)));
  EXPECT_EQ(watchFrom(10), 0u);
}

TEST(KeepTable, NamesSayWhenAGameWasKept) {
  // 2026-05-01 14:05:09.042 UTC
  const std::int64_t time = 1777644309042;
  EXPECT_EQ(keptName(time, "4321"), "20260501-140509-042-4321.replay");
  EXPECT_EQ(keptTime("20260501-140509-042-4321.replay"), time);
  EXPECT_EQ(keptTime(keptName(0, "a")), 0);
  EXPECT_EQ(keptName(time, "Bad/Tag"), "20260501-140509-042-0.replay");
  for (const char* name : {"20260501-140509-042-4321.replay.part", ".20260501-140509-042-1.replay",
                           "20260231-140509-042-1.replay", "20261301-140509-042-1.replay",
                           "20260501-240509-042-1.replay", "20260501-140509-042-.replay",
                           "20260501-140509-042-ABC.replay", "20260501-140509-42-1.replay",
                           "20260501-140509-042-12345678901234567.replay", "index.txt",
                           "2026050a-140509-042-1.replay"})
    EXPECT_FALSE(keptTime(name)) << name;
}

// Entries of the given scores, the first the oldest, one a minute apart.
std::vector<KeptEntry> entries(const std::vector<int>& scores) {
  std::vector<KeptEntry> list;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    KeptEntry entry;
    entry.time = 1'700'000'000'000 + static_cast<std::int64_t>(i) * 60'000;
    entry.name = keptName(entry.time, "1");
    entry.state = KeptEntry::State::good;
    entry.game = {100, 2000, true, scores[i], 1};
    list.push_back(entry);
  }
  return list;
}

std::vector<std::size_t> indicesOf(const std::vector<KeptEntry>& list,
                                   const std::vector<std::string>& names) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (std::find(names.begin(), names.end(), list[i].name) != names.end()) found.push_back(i);
  return found;
}

TEST(KeepTable, TheTenBestAndTheTwentyLatestStay) {
  // 31 games: the oldest is the best, the next ten are worse than the
  // twenty latest but for one; the eleventh best stays only while recent.
  std::vector<int> scores(31, 50);
  scores[0] = 1000;
  for (int i = 1; i <= 10; ++i) scores[static_cast<std::size_t>(i)] = 10 + i;
  scores[30] = 999;
  const auto list = entries(scores);
  // The best ten: games 0 and 30 and eight of the twenty latest (score 50,
  // the earlier first). Games 1..10 are neither: deleted.
  EXPECT_EQ(indicesOf(list, namesToDelete(list, {})),
            (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(bestRank(list, list[0].name), 1u);
  EXPECT_EQ(bestRank(list, list[30].name), 2u);
  EXPECT_EQ(bestRank(list, list[11].name), 3u);  // ties: the earlier game first
  EXPECT_EQ(bestRank(list, list[19].name), 0u);  // eleventh best

  // Bad and unchecked entries are never deleted, and never ranked.
  auto mixed = entries({5, 4, 3});
  mixed[0].state = KeptEntry::State::bad;
  mixed[1].state = KeptEntry::State::unchecked;
  EXPECT_TRUE(namesToDelete(mixed, {}).empty());
  EXPECT_EQ(bestRank(mixed, mixed[0].name), 0u);
  EXPECT_EQ(bestRank(mixed, mixed[2].name), 1u);
  EXPECT_EQ(namesToDelete(entries(std::vector<int>(30, 1)), {}).size(), 0u);
  EXPECT_EQ(namesToDelete(entries(std::vector<int>(31, 1)), {}).size(), 1u);
}

TEST(KeepTable, AWrongClockNeverCostsTheGameJustPlayed) {
  // Ten old best games, five recent ones, twenty dated a year ahead (a
  // clock once set ahead, files from another machine), and the game just
  // kept, which ranks among none of them.
  std::vector<int> scores(10, 500);
  scores.resize(35, 5);
  scores.push_back(1);
  auto list = entries(scores);
  const std::int64_t now = list.back().time;
  for (std::size_t i = 15; i < 35; ++i) {
    list[i].time += 365LL * 86'400'000;
    list[i].name = keptName(list[i].time, "2");
  }
  const KeptEntry& played = list.back();
  const std::vector<std::size_t> future = {15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                           25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
  struct Case {
    const char* what;
    Recency recency;
    std::size_t deleted;  // of the future-dated ones, the latest four stay
  };
  const Case cases[] = {
      {"kept by this program", {now, {played.name}}, 16},
      {"kept by an earlier one", {now, {}}, 16},
  };
  for (const Case& c : cases) {
    const auto deleted = indicesOf(list, namesToDelete(list, c.recency));
    EXPECT_EQ(deleted, std::vector<std::size_t>(future.begin(), future.begin() + 16)) << c.what;
    EXPECT_EQ(latestFirst(list, c.recency).front(), &played) << c.what;
  }
  // The games this program kept come first in the order it kept them, even
  // where its clock went back between them.
  const Recency twice{now, {list[14].name, list[13].name}};
  EXPECT_EQ(latestFirst(list, twice)[0], &list[13]);
  EXPECT_EQ(latestFirst(list, twice)[1], &list[14]);
  EXPECT_EQ(latestFirst(list, twice)[2], &played);
}

TEST(KeepTable, RanksAndLengthsReadAsWords) {
  // Where a game stands among all the good ones, negative scores and a
  // first game included: never cheered for being the only one.
  const struct {
    std::vector<int> scores;
    std::size_t game;  // the index of the game asked about
    const char* line;
  } ranks[] = {
      {{-7}, 0, "your best so far"},
      {{-7, -20}, 0, "your best so far, of 2 games"},
      {{-7, -20, 3}, 1, "3rd of 3"},
      {{5, 9, 1}, 0, "2nd of 3"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, "12th of 12"},
      {{1, 1}, 1, "2nd of 2"},  // a tie: the earlier game first
  };
  for (const auto& row : ranks) {
    const auto list = entries(row.scores);
    EXPECT_EQ(rankLine(list, list[row.game].name), row.line);
  }
  auto bad = entries({4});
  bad[0].state = KeptEntry::State::bad;
  EXPECT_EQ(rankLine(bad, bad[0].name), "");
  EXPECT_EQ(rankLine(entries({4}), "no such file"), "");
  // The player's name, as a kept file's comment holds it.
  EXPECT_EQ(playerOf("vendra-replay 1\n# player: Ada 7\nseed 1\n"), "Ada 7");
  EXPECT_EQ(playerOf("vendra-replay 1\nseed 1\n"), "");
  EXPECT_EQ(playerOf("# player: " + std::string(40, 'x') + "\n"), "") << "too long: none";
  EXPECT_EQ(playerOf(playerComment("Bo")), "Bo");
  EXPECT_EQ(playerComment(""), "");
  EXPECT_EQ(lengthText(0), "0:00");
  EXPECT_EQ(lengthText(4000), "1:00");
  EXPECT_EQ(lengthText(4067), "1:01");
  const auto list = entries({3, 9});
  const auto when = [](std::int64_t) { return std::string("then"); };
  auto named = list;
  named[1].player = "Ada";
  EXPECT_EQ(bestLines(named, when),
            (std::vector<BestLine>{{1, "Ada", 9, 1, "then"}, {2, "", 3, 1, "then"}}));
  auto table = list;
  table[0].state = KeptEntry::State::bad;
  table[0].problem = table[0].name + ": cut short (no end line)";
  const std::string text = tableText(table, when);
  EXPECT_NE(text.find("  1. 9  level 1  0:28  then  " + list[1].name), std::string::npos) << text;
  EXPECT_NE(text.find("Not listed:\n     " + table[0].problem), std::string::npos) << text;
  EXPECT_EQ(text.find("  2. "), std::string::npos) << text;
}

TEST(KeepIndex, ReadsBackWhatItWroteAndNamesWhatIsWrong) {
  auto list = entries({12, -3});
  list.push_back(entries({0})[0]);
  list.back().name = keptName(1'800'000'000'000, "9");
  list.back().time = 1'800'000'000'000;
  list.back().state = KeptEntry::State::bad;
  const IndexRead read = parseIndex(indexText(list));
  EXPECT_FALSE(read.damage);
  ASSERT_EQ(read.entries.size(), 3u);
  EXPECT_EQ(read.entries.at(list[1].name).game, list[1].game);
  EXPECT_EQ(read.entries.at(list[2].name).state, KeptEntry::State::bad);
  EXPECT_TRUE(disagreements(read, list).empty());

  const std::string good = indexText(entries({12}));
  const std::pair<std::string, const char*> damaged[] = {
      {"", "empty"},
      {"vendra-kept 3\n", "does not begin"},
      {good.substr(0, good.size() - 1), "line 2 has no end"},
      {good + "x good 1 1 1 1 1\n", "line 3"},
      {good + list[0].name + " good 1 1 9 1 1\n", "line 3"},  // starts after its end
      {good + list[0].name + " good 1 1 1 1 1 7\n", "line 3"},
      {good + list[0].name + " fine\n", "line 3"},
  };
  for (const auto& [text, damage] : damaged) {
    const IndexRead bad = parseIndex(text);
    ASSERT_TRUE(bad.damage) << text;
    EXPECT_NE(bad.damage->find(damage), std::string::npos) << *bad.damage;
  }
  // The lines before the damage are still read.
  EXPECT_EQ(parseIndex(good + "junk\n").entries.size(), 1u);

  // Where the index and the replays differ, the replay counts and it is said.
  auto replayed = list;
  replayed[0].game.score = 11;
  replayed[1].state = KeptEntry::State::bad;
  replayed.pop_back();
  const std::vector<std::string> lines = disagreements(read, replayed);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("the index said score 12"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("its replay gives score 11"), std::string::npos) << lines[0];
}

// A check remembered in the index is taken again only for the same bytes,
// the same game and pictures, and the verdict as it was sealed: anything
// else is replayed.
TEST(KeepRemembered, OnlyAnUnchangedFileSkipsItsReplay) {
  Played played;
  played.tick(30);
  const std::string text = played.playGame();
  testing::TempDir folder;
  const std::filesystem::path file = folder.path() / keptName(1'700'000'000'000, "1");
  std::ofstream(file, std::ios::binary) << text;
  ASSERT_EQ(fileHash(file, text.size()), contentHash(text));
  EXPECT_FALSE(fileHash(file, text.size() + 1));

  const std::string checker = checkerId("1.0", fakePictures());
  EXPECT_EQ(checkerId("1.0", fakePictures()), checker);
  EXPECT_NE(checkerId("1.1", fakePictures()), checker);
  EXPECT_NE(checkerId("1.0",
                      [](const std::string& name) {
                        gfx::Bitmap picture = fakePictures()(name);
                        picture.setPixel(0, 0, picture.pixel(0, 0) ^ 1);
                        return picture;
                      }),
            checker);

  const Verdict verdict = checkKept(file, fakePictures());
  ASSERT_TRUE(verdict.good) << verdict.problem;
  const std::int64_t mtime = 1'700'000'000'123'456'789;
  KeptEntry good{
      file.filename().string(), 1'700'000'000'000, KeptEntry::State::good, verdict.game, {}};
  fingerprint(good, text.size(), mtime, contentHash(text), checker);
  KeptEntry bad{keptName(1'700'000'060'000, "1"),
                1'700'000'060'000,
                KeptEntry::State::bad,
                {},
                "x.replay: line 1: not a replay file\x01"};
  fingerprint(bad, 1, mtime, contentHash("x"), checker);
  const std::string index = indexText({good, bad});

  std::string edited = text;
  edited[edited.rfind(' ') + 1] ^= 1;  // a digit of the end line's checksum
  struct Case {
    const char* what;
    std::string index;
    std::string checker;
    std::string bytes;  // hashed
    std::int64_t mtime;
    bool recalled;
  };
  std::string scored = index;
  scored.replace(scored.find(" good ") + 6, std::to_string(verdict.game.score).size(), "9999");
  const Case cases[] = {
      {"unchanged", index, checker, text, mtime, true},
      {"a byte changed, size and time kept", index, checker, edited, mtime, false},
      {"written since", index, checker, text, mtime + 1, false},
      {"the score in the index edited", scored, checker, text, mtime, false},
      {"another version of the game", index, checkerId("1.1", fakePictures()), text, mtime, false},
      {"an index that remembers no fingerprints",
       "vendra-kept 1\n" + good.name + " good 0 1 1 2 1\n", checker, text, mtime, false},
  };
  for (const Case& c : cases) {
    const IndexRead read = parseIndex(c.index);
    ASSERT_FALSE(read.damage) << c.what << ": " << *read.damage;
    const auto said = read.entries.find(good.name);
    ASSERT_NE(said, read.entries.end()) << c.what;
    const auto recalled = recall(
        said->second, c.bytes.size(), c.mtime, [&] { return std::optional(contentHash(c.bytes)); },
        c.checker);
    EXPECT_EQ(recalled.has_value(), c.recalled) << c.what;
    if (recalled) {
      EXPECT_EQ(recalled->game, verdict.game) << c.what;
      EXPECT_EQ(recalled->print, good.print) << c.what;
    }
  }
  // A bad file is remembered with its problem, as a line of the index holds it.
  const IndexRead read = parseIndex(index);
  const auto recalled = recall(
      read.entries.at(bad.name), 1, mtime, [] { return std::optional(contentHash("x")); }, checker);
  ASSERT_TRUE(recalled);
  EXPECT_EQ(recalled->state, KeptEntry::State::bad);
  EXPECT_EQ(recalled->problem, "x.replay: line 1: not a replay file?");
  EXPECT_EQ(indexText({*recalled}), "vendra-kept 2\n" + index.substr(index.find(bad.name)));
}

TEST(KeepRemembered, FilesThatDoNotReplayAreToldInOneLine) {
  EXPECT_FALSE(notListedLine(entries({1, 2})));
  std::vector<KeptEntry> junk(5000);
  for (std::size_t i = 0; i < junk.size(); ++i) {
    junk[i].name = keptName(static_cast<std::int64_t>(i) * 1000, "1");
    junk[i].state = KeptEntry::State::bad;
    junk[i].problem = junk[i].name + ": line 1: not a replay file";
  }
  const std::string one = *notListedLine({junk[0]});
  EXPECT_EQ(one, "a kept game is not listed: " + junk[0].problem + " (the file is left as it is)");
  const std::string all = *notListedLine(junk);
  EXPECT_EQ(all.find('\n'), std::string::npos);
  EXPECT_NE(all.find("5000 kept games are not listed"), std::string::npos) << all;
  EXPECT_NE(all.find(junk[0].problem), std::string::npos) << all;
}

// ---- the keeper: what a start checks, remembers and keeps -------------------

// 2026-05-01 12:00:00 UTC.
constexpr std::int64_t kNoon = 1'777'636'800'000;
constexpr std::int64_t kDay = 86'400'000;

// A kept file of a Start click and `ticks` ticks of play after it, the
// plane flying on: a long game, quick to make.
std::string longGame(std::uint32_t ticks) {
  Session session(startedGame(7));
  session.drawPixels(false);
  session.record("test", 7);
  session.input(Input::mouseMove(kStartButton.left + 5, kStartButton.top + 5));
  session.tick();
  session.input(Input::click());
  std::string text;
  while (session.ticks() < ticks) {
    session.tick();
    text += session.takeRecorded();
  }
  return text + endLine(ticks, session.game());
}

// One start of a front end: the store holds `found` from earlier runs.
struct Start {
  play::MemoryStore store;
  std::vector<std::string> said;
  Keeper keeper;
  Session idle{startedGame(7)};

  Start(std::vector<FoundGame> found, std::uint64_t startTicks = kStartTicks)
      : keeper(
            store, fakePictures(),
            [this](Tell, const std::string& message) { said.push_back(message); },
            options(startTicks)) {
    store.found = std::move(found);
    keeper.afterTick(idle);  // the store's news taken in
  }
  static Keeper::Options options(std::uint64_t startTicks) {
    Keeper::Options options;
    options.tag = "t";
    options.clock = [] { return kNoon; };
    options.version = "test";
    options.startTicks = startTicks;
    options.stepTime = {};  // a slice a step
    return options;
  }
  std::size_t count(KeptEntry::State state) const {
    return static_cast<std::size_t>(
        std::count_if(keeper.entries().begin(), keeper.entries().end(),
                      [state](const KeptEntry& entry) { return entry.state == state; }));
  }
};

TEST(KeepKeeper, LongGamesAreReplayedOnceAndListedAsTheyAreChecked) {
  const std::string text = longGame(20'000);
  std::vector<FoundGame> found;
  for (int i = 0; i < 200; ++i) found.push_back({keptName(kNoon - kDay + i * 60'000, "1"), text});
  // A budget of ten such games before the list settles.
  Start first(found, 200'000);
  // The menu lists the first game checked while the others go on.
  while (first.keeper.overlay().bestLines().empty() && first.keeper.step()) {
  }
  EXPECT_EQ(first.keeper.overlay().bestLines().size(), 1u);
  EXPECT_FALSE(first.keeper.settled());
  while (!first.keeper.settled() && first.keeper.step()) {
  }
  EXPECT_EQ(first.count(KeptEntry::State::good), 10u);
  ASSERT_EQ(first.said.size(), 1u);
  EXPECT_EQ(first.said[0].find("190 kept games are not checked yet"), 0u) << first.said[0];
  // The rest are checked after, as the game runs; ten best and twenty
  // latest stay.
  while (first.keeper.step()) {
  }
  EXPECT_EQ(first.store.removed.size(), 170u);
  ASSERT_EQ(first.store.lastListed.size(), 30u);

  // The next start takes every verdict from the index: one slice lists
  // them all, with no replay.
  const IndexRead index = parseIndex(indexText(first.store.lastListed));
  std::vector<FoundGame> again;
  for (const auto& [name, entry] : index.entries) again.push_back({name, text, entry});
  Start second(again, 0);
  EXPECT_FALSE(second.keeper.step());
  EXPECT_TRUE(second.keeper.settled());
  EXPECT_EQ(second.count(KeptEntry::State::good), 30u);
  EXPECT_EQ(second.keeper.entries()[0].game, first.store.lastListed[0].game);
  EXPECT_TRUE(second.said.empty());
  // A file changed since is checked again, and found to be what it now is.
  again.resize(1);
  std::get<std::string>(again[0].content).replace(0, 6, "xendra");
  Start changed(again, 0);
  while (changed.keeper.step()) {
  }
  EXPECT_EQ(changed.count(KeptEntry::State::bad), 1u);
}

TEST(KeepKeeper, AFolderOfJunkIsToldInOneLine) {
  std::vector<FoundGame> found;
  for (int i = 0; i < 5000; ++i)
    found.push_back({keptName(kNoon - kDay + i * 1000, "1"), std::string("x")});
  Start junk(found);
  while (junk.keeper.step()) {
  }
  EXPECT_TRUE(junk.keeper.settled());
  EXPECT_EQ(junk.count(KeptEntry::State::bad), 5000u);
  EXPECT_EQ(std::count_if(junk.store.lastListed.begin(), junk.store.lastListed.end(),
                          [](const KeptEntry& entry) { return entry.print.has_value(); }),
            5000);
  ASSERT_EQ(junk.said.size(), 1u);
  EXPECT_EQ(junk.said[0].find("5000 kept games are not listed"), 0u) << junk.said[0];
}

TEST(KeepKeeper, TheGameJustPlayedStaysWhateverTheDatesOfTheOthers) {
  Played source;
  source.tick(30);
  const std::string text = source.playGame();
  // Ten games of a week ago as good as the one to be played, and twenty
  // dated a year ahead.
  std::vector<FoundGame> found;
  for (int i = 0; i < 10; ++i) found.push_back({keptName(kNoon - 7 * kDay + i, "1"), text});
  for (int i = 0; i < 20; ++i) found.push_back({keptName(kNoon + 365 * kDay + i, "2"), text});
  Start start(found);
  Played played;
  played.keeper = &start.keeper;
  played.tick(30);
  played.playGame();
  while (start.keeper.step()) {
  }
  ASSERT_TRUE(start.keeper.settled());
  const std::string kept = keptName(kNoon, "t");
  ASSERT_TRUE(start.store.games.contains(kept));
  EXPECT_EQ(std::count(start.store.removed.begin(), start.store.removed.end(), kept), 0);
  EXPECT_EQ(start.store.removed.size(), 11u);  // of the twenty dated ahead
  EXPECT_EQ(bestRank(start.keeper.entries(), kept), 0u);
}

// The player's name goes into the kept file as a comment, comes back from
// its check and the index, and shows in the table; a name the settings
// could not hold is cut to what a comment may safely carry.
TEST(KeepKeeper, AKeptGameCarriesItsPlayersName) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"Ada 7", "Ada 7"},
      {"Zo\xc3\xab\n7 down 32", "Zo7 down 32"},  // no line of its own, ASCII only
      {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
      {"\t\r\n", ""},
  };
  for (const auto& [name, shown] : cases) {
    SCOPED_TRACE(name);
    Start start({});
    start.keeper.setPlayer(name);
    Played played;
    played.keeper = &start.keeper;
    played.tick(30);
    played.playGame();
    while (start.keeper.step()) {
    }
    const std::string& kept = start.store.games.at(keptName(kNoon, "t"));
    EXPECT_EQ(kept.find("# player: "), shown.empty() ? std::string::npos : kept.find('\n') + 1);
    // The comment changes nothing of the game: the file replays as played.
    ASSERT_EQ(start.count(KeptEntry::State::good), 1u);
    EXPECT_EQ(start.keeper.entries()[0].game, *played.watch.last());
    EXPECT_EQ(start.keeper.entries()[0].player, shown);
    ASSERT_EQ(start.keeper.overlay().bestLines().size(), 1u);
    EXPECT_EQ(start.keeper.overlay().bestLines()[0].name, shown);
    // The index keeps it; a check of the file reads it back.
    const IndexRead index = parseIndex(indexText(start.store.lastListed));
    ASSERT_EQ(index.entries.size(), 1u);
    EXPECT_EQ(index.entries.begin()->second.player, shown);
    const std::string file = ::testing::TempDir() + "/named.replay";
    std::ofstream(file, std::ios::binary) << kept;
    const Verdict fromFile = checkKept(std::filesystem::path(file), fakePictures());
    ASSERT_TRUE(fromFile.good) << fromFile.problem;
    EXPECT_EQ(fromFile.player, shown);
  }
}

TEST(KeepOverlay, WritesOnACopyOnlyOnTheMenuAndTheGameOverScreen) {
  gfx::Bitmap picture(800, 600, 0x123456);
  State state;
  Overlay overlay;
  state.GameState = gsMenu;
  EXPECT_EQ(&overlay.apply(state, picture), &picture);  // nothing to write yet
  overlay.setBestLines({{1, "Ada", 9, 1, "then"}});
  overlay.setRankLine("2nd of 3");
  const auto written = [&](int x0, int y0, int x1, int y1, const gfx::Bitmap& shown) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (shown.pixel(x, y) != picture.pixel(x, y)) return true;
    return false;
  };
  const gfx::Bitmap& menu = overlay.apply(state, picture);
  EXPECT_NE(&menu, &picture);
  EXPECT_TRUE(written(kBestListX, kBestListY, 300, kBestListY + 60, menu));
  EXPECT_FALSE(written(0, kRankLineY, 800, kRankLineY + 20, menu));
  state.GameState = gsGameOver;
  const gfx::Bitmap& over = overlay.apply(state, picture);
  EXPECT_TRUE(written(300, kRankLineY, 500, kRankLineY + 20, over));
  EXPECT_FALSE(written(0, kBestListY, 800, kBestListY + 60, over));
  for (const int screen : {gsPlaying, gsLevelIntro}) {
    state.GameState = screen;
    EXPECT_EQ(&overlay.apply(state, picture), &picture);
  }
  EXPECT_EQ(picture.pixel(kBestListX + 5, kBestListY + 5), 0x123456u);
}

TEST(KeepOverlay, TheGamesPanelsNotBlackOnWhite) {
  const gfx::Bitmap picture(800, 600, 0x84c4ee);
  State state;
  Overlay overlay;
  overlay.setBestLines(
      {{1, "Ada", -7, 1, "2027-01-03 06:49"}, {2, "", -20, 1, "2027-01-03 06:50"}});
  overlay.setRankLine("2nd of 2");
  const auto count = [](const gfx::Bitmap& b, gfx::Colour c) {
    return std::count(b.pixels().begin(), b.pixels().end(), c);
  };
  for (const int screen : {gsMenu, gsGameOver}) {
    state.GameState = screen;
    const gfx::Bitmap& shown = overlay.apply(state, picture);
    EXPECT_EQ(count(shown, gfx::kWhite), 0) << screen;
    EXPECT_GT(count(shown, gfx::look::kNavy), 500) << screen;
    EXPECT_GT(count(shown, gfx::look::kGold), 100) << screen;
  }
}

}  // namespace
}  // namespace vendra::keep
