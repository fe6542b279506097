// The window's store of kept games, in-process: its thread lists the folder
// at start, writes each game whole, deletes, writes the index, and tells
// what failed; under the keeper, as the window runs it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/kept_games.h"
#include "game/key_codes.h"
#include "game/menu_buttons.h"
#include "game/world.h"
#include "keep/check.h"
#include "keep/keeper.h"
#include "play/null_ports.h"
#include "play/play.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::host {
namespace {

using vendra::testing::TempDir;

// Milliseconds since the Unix epoch: 1,777,636,800 seconds are 20,574.5 days, hence noon. The
// tests add 1, 2 or 5 to it to name further games in the same folder.
constexpr std::int64_t kNoon = 1'777'636'800'000;  // 2026-05-01 12:00 UTC

// A file that is missing or cannot be opened reads as an empty string, not as an error, so a test
// can poll for a file that the store has not written yet.
std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The unnamed stream is closed at the end of the statement, so the text is in the file before the
// next line runs. The parent folder must be there already, since a stream makes none.
void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The news until the store has found everything (its thread is quick, but
// a thread all the same), with whatever else came meanwhile.
keep::StoreNews allFound(KeptFolder& store) {
  keep::StoreNews all;
  // At most 500 rounds of 10 ms, about five seconds. When they run out foundAll stays false, and
  // the caller has to look at it.
  for (int i = 0; i < 500 && !all.foundAll; ++i) {
    // Each call hands over only what came since the last one, so the pieces are gathered here.
    // Failed writes are not gathered: call this before the first write.
    keep::StoreNews news = store.takeNews();
    for (auto& game : news.found) all.found.push_back(std::move(game));
    for (auto& message : news.messages) all.messages.push_back(std::move(message));
    all.foundAll = news.foundAll;
    if (!all.foundAll) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return all;
}

// Three things lie in the folder: a file with a kept name, a file with another name, and a folder
// with a kept name. Only the first may be found, and only the last is worth a message.
TEST(KeptFolder, FindsTheKeptFilesAtStartAndLeavesTheRest) {
  TempDir dir;
  const std::string good = keep::keptName(kNoon, "a");
  writeFile(dir.path() / good, "vendra-replay 1\n");
  writeFile(dir.path() / "notes.txt", "mine");
  std::filesystem::create_directory(dir.path() / keep::keptName(kNoon + 1, "a"));
  std::vector<std::string> said;
  // Declared after the folder and the list of messages, so it is destroyed before them and its
  // callback never outlives what it captures. The files carry "a" and the store "t": games are
  // found whichever of the two is in the name.
  KeptFolder store(
      dir.path(), [&](const std::string& m) { said.push_back(m); }, "t");
  const keep::StoreNews news = allFound(store);
  ASSERT_TRUE(news.foundAll);
  ASSERT_EQ(news.found.size(), 1u);
  EXPECT_EQ(news.found[0].name, good);
  // What is found is a path and not yet the text; std::get throws if the content holds anything
  // else, which fails the test.
  EXPECT_EQ(std::get<std::filesystem::path>(news.found[0].content), dir.path() / good);
  ASSERT_EQ(news.messages.size(), 1u);
  EXPECT_NE(news.messages[0].find("is named like a kept game but is no file"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "notes.txt"));
}

TEST(KeptFolder, WritesWholeDeletesAndKeepsTheIndexBeside) {
  TempDir dir;
  const std::filesystem::path folder = dir.path() / "vendra";  // made at the first write
  const std::string name = keep::keptName(kNoon, "t");
  {
    // The store lives in its own block because its destructor finishes the queued work. Checks
    // made inside the block would race with its thread.
    KeptFolder store(
        folder, [](const std::string&) {}, "t");
    allFound(store);
    store.write(name, "the game\n");
    store.write(keep::keptName(kNoon + 5, "t"), "another\n");
    // Handed over right after the write of the same name. The file is gone at the end only if the
    // two are carried out in that order; a removal run first would leave "another" behind.
    store.remove(keep::keptName(kNoon + 5, "t"));
    keep::KeptEntry entry{name, kNoon, keep::KeptEntry::State::good, {1, 200, true, 1250, 3}, {}};
    // The flag says that every game has been checked, and the index is written from this list. The
    // entry's last two numbers, 1250 and 3, come back below in the index line after the name and
    // "good".
    store.listed({entry}, true);
  }  // everything handed over is done when the store goes
  EXPECT_EQ(readFile(folder / name), "the game\n");
  EXPECT_FALSE(std::filesystem::exists(folder / keep::keptName(kNoon + 5, "t")));
  const std::string index = readFile(folder / keep::kIndexName);
  EXPECT_NE(index.find(name + " good 1250 3"), std::string::npos) << index;
  // Nothing left behind under a temporary name.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();
}

// A plain file stands where a parent folder is needed, so making the folder fails for every user,
// root included, which taking away permissions would not ensure.
TEST(KeptFolder, AWriteThatFailsIsToldWithItsName) {
  TempDir dir;
  writeFile(dir.path() / "share", "a file where a folder should be");
  std::vector<std::string> said;
  {
    KeptFolder store(
        dir.path() / "share" / "vendra", [&](const std::string& m) { said.push_back(m); }, "t");
    allFound(store);
    store.write(keep::keptName(kNoon, "t"), "the game\n");
    keep::StoreNews news;
    // Each round replaces the news, so the loop must stop at the first failure: one more call
    // would hand back news without it.
    for (int i = 0; i < 500 && news.failed.empty(); ++i) {
      news = store.takeNews();
      if (news.failed.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(news.failed.size(), 1u);
    EXPECT_EQ(news.failed[0].name, keep::keptName(kNoon, "t"));
    EXPECT_NE(news.failed[0].problem.find("cannot make the folder"), std::string::npos);
    // A last game that fails as the store goes is said all the same.
    store.write(keep::keptName(kNoon + 1, "t"), "the last game\n");
  }
  // Read only after the block, when the store can call back no more. The first failure was fetched
  // with takeNews and is not said again; the second had nobody left to fetch it, so the callback
  // gets it, which makes one.
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("the game was not kept"), std::string::npos) << said[0];
}

TEST(KeptFolder, TheIndexReadAtStartIsComparedOnceEveryGameIsChecked) {
  TempDir dir;
  // The index names one good game that has no file in the folder, and then has a line that cannot
  // be read. Each of the two gives a message of its own.
  writeFile(dir.path() / keep::kIndexName, "vendra-kept 1\n" + keep::keptName(kNoon, "x") +
                                               " good 9999 9 1 2 1\nthis line is wrong\n");
  KeptFolder store(
      dir.path(), [](const std::string&) {}, "t");
  allFound(store);
  // An empty list with the flag false means that checking is still under way. Comparing now would
  // report games as missing that are merely not checked yet.
  store.listed({}, false);
  EXPECT_TRUE(store.takeNews().messages.empty()) << "not yet: the games are still checked";
  store.listed({}, true);
  const std::vector<std::string> messages = store.takeNews().messages;
  // The order counts: first the damaged line, then the game that the index names and the folder
  // lacks.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("was damaged"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find(keep::keptName(kNoon, "x")), std::string::npos) << messages[1];
  store.listed({}, true);
  EXPECT_TRUE(store.takeNews().messages.empty()) << "said once";
}

// An index that is a link (to a file or to nothing) is left as it is and
// said once as such; a file in the folder's place is said once, games kept
// or not.
TEST(KeptFolder, AnIndexLinkOrAFileForTheFolderIsToldOnceForWhatItIs) {
  TempDir dir;
  // Kept outside the folders of the cases, so that a write that followed the link would show up as
  // changed text at the end.
  const std::filesystem::path target = dir.path() / "elsewhere.txt";
  writeFile(target, "vendra-kept 1\n");
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const char* said;
  };
  const Case cases[] = {
      {"a link to a file",
       [&](const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder);
         std::filesystem::create_symlink(target, folder / keep::kIndexName);
       },
       "index.txt': it is a symbolic link; it is left as it is"},
      {"a link to nothing",
       [&](const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder);
         std::filesystem::create_symlink(dir.path() / "none", folder / keep::kIndexName);
       },
       "index.txt': it is a symbolic link; it is left as it is"},
      {"a file for the folder",
       [&](const std::filesystem::path& folder) { writeFile(folder, "x"); },
       "' is not a folder; the game goes on, and its games are not kept while this lasts"},
  };
  // Counted up before use, so the cases get the folders "1", "2" and "3" and none sees what
  // another left.
  int number = 0;
  for (const Case& c : cases) {
    const std::filesystem::path folder = dir.path() / std::to_string(++number);
    c.make(folder);
    std::vector<std::string> messages;
    {
      // What the store says can come by two ways, this callback and takeNews. Both go into one
      // list, so a message that came by each of them would count as two.
      KeptFolder store(
          folder, [&](const std::string& m) { messages.push_back(m); }, "t");
      keep::StoreNews news = allFound(store);
      store.write(keep::keptName(kNoon, "t"), "the game\n");
      keep::KeptEntry entry{
          keep::keptName(kNoon, "t"), kNoon, keep::KeptEntry::State::good, {}, {}};
      store.listed({entry}, true);
      messages.insert(messages.end(), news.messages.begin(), news.messages.end());
      // All 50 rounds are run, at least 100 ms, with no early stop: the test is after a second
      // message, and leaving at the first would miss it.
      for (int i = 0; i < 50; ++i) {
        news = store.takeNews();
        messages.insert(messages.end(), news.messages.begin(), news.messages.end());
        // A failure may come with an empty problem; the game was not kept, but nothing new is said
        // about it, so it does not count as a message.
        for (const auto& failure : news.failed)
          if (!failure.problem.empty()) messages.push_back(failure.problem);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
    ASSERT_EQ(messages.size(), 1u) << c.what << ": " << ::testing::PrintToString(messages);
    EXPECT_TRUE(messages[0].ends_with(c.said) || messages[0].find(c.said) != std::string::npos)
        << c.what << ": " << messages[0];
  }
  EXPECT_EQ(readFile(target), "vendra-kept 1\n");  // never written through the link
}

// What a program stopped in the middle of a write leaves: a game synced but
// not yet renamed is kept when it replays, a game cut short goes, and the
// index's temporaries are tidied; all only an hour after, since a younger
// one may be another program's write under way.
TEST(KeptFolder, WhatAWriteCutShortLeavesIsKeptOrTidied) {
  TempDir dir;
  auto session = std::make_unique<Session>(vendra::testing::startedGame(3));
  session->drawPixels(false);
  session->record("test", 3);
  // The click carries no position and lands where the mouse was last, so the pointer is first
  // moved 5 pixels inside the Start button and a tick is run.
  session->input(Input::mouseMove(kStartButton.left + 5, kStartButton.top + 5));
  session->tick();
  session->input(Input::click());
  for (int i = 0; i < 300; ++i) session->tick();
  // A complete file is the recording followed by an end line made from the tick count and the
  // final game. The half copied for the cut game stops long before that line.
  const std::string whole =
      session->takeRecorded() +
      keep::endLine(static_cast<std::uint32_t>(session->ticks()), session->game());
  // The name a game has while it is written: "x" becomes ".x.part".
  const auto part = [](const std::string& name) { return "." + name + ".part"; };
  const std::string synced = keep::keptName(kNoon, "a"), cut = keep::keptName(kNoon + 1, "a"),
                    young = keep::keptName(kNoon + 2, "a");
  // An index is first written under a temporary name, and that file has a part name of its own:
  // part(".index.txt-77") is "..index.txt-77.part".
  const std::string oldIndex = ".index.txt-77", oldIndexPart = "..index.txt-77.part",
                    youngIndex = ".index.txt-78";
  // The synced and the young game hold the same complete text, so only their age can explain why
  // one is taken up and the other is left.
  const std::pair<std::string, std::string> files[] = {
      {part(synced), whole},         {part(cut), whole.substr(0, whole.size() / 2)},
      {part(young), whole},          {oldIndex, "vendra-kept 2\n"},
      {oldIndexPart, "vendra-kept"}, {youngIndex, "vendra-kept 2\n"}};
  for (const auto& [name, text] : files) {
    writeFile(dir.path() / name, text);
    // Set after the text is written, since writing renews the time. Two hours is past the limit of
    // one; the two young files keep the present time.
    if (name != part(young) && name != youngIndex)
      std::filesystem::last_write_time(
          dir.path() / name, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
  }
  std::vector<std::string> said;
  {
    KeptFolder store(
        dir.path(), [&](const std::string& m) { said.push_back(m); }, "t");
    keep::Keeper keeper(
        store, vendra::testing::fakePictures(),
        [&](keep::Tell, const std::string& m) { said.push_back(m); }, keep::Keeper::Options("t"));
    keeper.checkAll();
    // Checking is done in steps on this thread, and step returns false when nothing is left to do.
    while (keeper.step()) {
    }
    ASSERT_EQ(keeper.entries().size(), 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(keeper.entries()[0].name, synced);
    EXPECT_EQ(keeper.entries()[0].state, keep::KeptEntry::State::good);
  }
  EXPECT_EQ(readFile(dir.path() / synced), whole);
  // The synced game's part is gone because it now has its real name; the other three were deleted.
  for (const std::string& gone : {part(synced), part(cut), oldIndex, oldIndexPart})
    EXPECT_FALSE(std::filesystem::exists(dir.path() / gone)) << gone;
  for (const std::string& stays : {part(young), youngIndex})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / stays)) << stays;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / cut));
}

// The window's flow with its real store: a game kept at its game over is
// written, checked on the window's thread, ranked, and in the index.
TEST(KeptFolder, UnderTheKeeperAGameIsKeptCheckedAndIndexed) {
  TempDir dir;
  // Declared before the play that holds a pointer to it, so it is destroyed after it.
  KeptFolder store(
      dir.path(), [](const std::string&) {}, "t");
  play::NullScreen screen;
  play::NullSpeaker speaker;
  auto session = std::make_unique<Session>(vendra::testing::startedGame(3));
  session->record("test", 3);
  play::Options options;
  options.keep =
      play::Options::Keep{vendra::testing::fakePictures(), sayKept, keep::Keeper::Options("t")};
  play::Play played(std::move(session), {screen, speaker, &store}, options);
  played.startClock(TickClock::now());
  const Game& game = played.session().game();
  played.input(Input::mouseMove(kStartButton.left + 5, kStartButton.top + 5), Device::keyboard);
  played.tick();
  played.input(Input::click(), Device::keyboard);
  for (int i = 0; i < 3000 && game.GameState != gsGameOver; ++i) {
    // Down is held for ten ticks out of every 200: pressed at tick 100 and let go at 110, then at
    // 300 and 310, until the game is over.
    if (i % 200 == 100) played.input(Input::keyDown(kKeyDown), Device::keyboard);
    if (i % 200 == 110) played.input(Input::keyUp(kKeyDown), Device::keyboard);
    played.tick();
  }
  ASSERT_EQ(game.GameState, gsGameOver);
  // The rank appears only after the game is written and checked. The check moves on with the ticks
  // and the write on the store's thread, so each round does a tick and then sleeps 2 ms.
  for (int i = 0; i < 500 && played.keeper()->overlay().rankLine().empty(); ++i) {
    played.tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  played.end();
  ASSERT_EQ(played.keeper()->entries().size(), 1u);
  const std::string name = played.keeper()->entries()[0].name;
  EXPECT_EQ(played.keeper()->overlay().rankLine(),
            keep::rankLine(played.keeper()->entries(), name));
  // Written behind the window's back, the index after the game.
  const auto indexed = [&] { return readFile(dir.path() / keep::kIndexName).find(name + " good"); };
  for (int i = 0; i < 500 && indexed() == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_NE(indexed(), std::string::npos);
  // Needs no waiting of its own: the index comes after the game, so once the line is there the
  // file is too.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / name));
}

}  // namespace
}  // namespace vendra::host
