// The recorded games under tests/replays/, in-process: each replays without
// pixels to its end with every checksum matched and shows what its name
// says; drawn, it ends the same; and its calls run as a scenario end in the
// same state. A new .replay file is picked up at the next build and must
// get a row in kShows.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/menu_buttons.h"
#include "game/world.h"
#include "pictures/picture_folder.h"
#include "replay/replay.h"
#include "sim/replay_run.h"
#include "sim/scenario.h"
#include "support/test_support.h"

namespace vendra::sim {
namespace {

// The path is built from a macro fixed at compile time, so the working directory of the test run
// plays no part in finding the files.
std::filesystem::path fixtures() {
  return std::filesystem::path(VENDRA_SOURCE_DIR) / "tests" / "replays";
}

// The game started as the runner starts it for a replay: the file's seed,
// the pictures of Data/.
std::unique_ptr<Game> startedFor(const replay::Reader& reader) {
  auto game = std::make_unique<Game>();
  game->FormCreate(reader.header().seed, pictureFolder(vendra::testing::dataDir()));
  return game;
}

// Each call opens the file again and starts a fresh game, so two replays of one file share no
// state and their outputs can be compared whole.
Json replayed(const std::filesystem::path& file, bool pixels) {
  auto reader = std::make_unique<replay::Reader>(file);
  // The game must be started while the reader is still owned here, as its header gives the seed.
  // The next call takes both away.
  auto game = startedFor(*reader);
  ReplayRun run = playReplay(std::move(reader), std::move(game), {pixels, true},
                             [](const Session&, const std::string& message) {
                               // This marks the running test as failed but does not stop it, so
                               // the replay can go on and its output is still returned.
                               ADD_FAILURE() << "the game raised an error: " << message;
                             });
  // The message after << is evaluated only when the check fails, so the failure is dereferenced
  // only when there is one.
  EXPECT_FALSE(run.failure) << *run.failure;
  return run.output;
}

// The result refers into o, so o must outlive it.
const Json& final(const Json& o) {
  return o["final"];
}
std::uint64_t events(const Json& o, const char* kind) {
  // The kind must have an entry even when it did not happen: level1-clean compares plane_hit with
  // 0, and a lookup in a const object cannot add a missing key.
  return o["replay"]["events"]["counts"][kind].get<std::uint64_t>();
}
// Summing over the kinds lets a row rule out everything it does not name: a total of 1 with one
// button_pressed leaves no room for another event.
std::uint64_t allEvents(const Json& o) {
  std::uint64_t sum = 0;
  for (const auto& [kind, count] : o["replay"]["events"]["counts"].items())
    sum += count.get<std::uint64_t>();
  return sum;
}
// The guns, oil tanks and crates still standing.
int standing(const Json& state) {
  int count = 0;
  // Only state 1 counts. A target that was not set up (0) and one shot down (2 or 3) both add
  // nothing.
  for (const char* kind : {"Guns", "OilTanks", "Crates"})
    for (const Json& target : state[kind]) count += target["State"] == 1 ? 1 : 0;
  return count;
}
bool onExit(const Json& state) {
  const int x = state["MouseX"], y = state["MouseY"];
  // All four edges belong to the button, so a pointer exactly on right or bottom is still on it.
  return kExitButton.left <= x && x <= kExitButton.right && kExitButton.top <= y &&
         y <= kExitButton.bottom;
}
// A gun's clock is back at 0 and its shell is one step (10 pixels) out of
// the barrel.
bool gunJustFired(const Json& state) {
  for (const Json& gun : state["Guns"]) {
    if (gun["State"] != 1 || gun["FireTicks"] != 0) continue;
    // Shells carry no link to their gun, so any shell of age 1 at the right distance will do. For
    // a gun at (100, 570) the barrel ends at (116, 575), and a shell at (116, 565) is 10 away and
    // matches. The small tolerance absorbs the rounding of the sine and cosine.
    for (const Json& shell : state["Projectiles"])
      if (shell["Active"] == 1 && shell["Age"] == 1 &&
          std::abs(std::hypot(shell["X"].get<double>() - (gun["X"].get<double>() + 16),
                              shell["Y"].get<double>() - (gun["Y"].get<double>() + 5)) -
                   10) < 1e-6)
        return true;
  }
  return false;
}

struct Shows {
  const char* what;
  // It is given the whole output, not just the last state, so that a row can also test events and
  // whether the game closed.
  std::function<bool(const Json&)> holds;
};

// What each recorded game shows, proved by its last state and the events it
// made.
const std::map<std::string, std::vector<Shows>>& kShows() {
  // The map is built once, on the first call. Later calls return the same object, which lets the
  // test compare an iterator from find() with end() of another call. The keys are file names
  // without .replay.
  static const std::map<std::string, std::vector<Shows>> shows = {
      {"menu",
       {{"Exit closed the game", [](const Json& o) { return o["closed"] == true; }},
        {"the press of Exit and nothing else",
         [](const Json& o) { return events(o, "button_pressed") == 1 && allEvents(o) == 1; }},
        {"no game was played",
         [](const Json& o) { return final(o)["Level"] == 0 && final(o)["Score"] == 0; }},
        {"the pointer is on Exit", [](const Json& o) { return onExit(final(o)); }}}},
      {"level1-clean",
       {{"level 1 in play",
         [](const Json& o) {
           // With no target standing, as the next row asks, the recording has to stop inside the
           // level's closing pause, before the next level's intro begins.
           return final(o)["Level"] == 1 && final(o)["GameState"] == gsPlaying;
         }},
        {"no target standing", [](const Json& o) { return standing(final(o)) == 0; }},
        {"no damage (it is mended only by the next level)",
         [](const Json& o) { return final(o)["Plane"]["Damage"] == 0; }},
        {"the two crates and two oil tanks destroyed, shots fired, no hit taken",
         [](const Json& o) {
           // The last state alone could not tell destroyed targets from ones that were not set up,
           // nor show what happened earlier. The counts cover the whole run.
           return events(o, "crate_destroyed") == 2 && events(o, "oil_tank_destroyed") == 2 &&
                  events(o, "shot_fired") > 0 && events(o, "plane_hit") == 0;
         }}}},
      {"level2",
       {{"level 2's intro",
         [](const Json& o) {
           return final(o)["Level"] == 2 && final(o)["GameState"] == gsLevelIntro;
         }},
        {"points scored on level 1", [](const Json& o) { return final(o)["Score"] > 0; }},
        {"two levels begun, level 1's four targets down",
         [](const Json& o) {
           // The sum leaves open how the four divide between crates and oil tanks.
           return events(o, "level_begun") == 2 &&
                  events(o, "crate_destroyed") + events(o, "oil_tank_destroyed") == 4;
         }}}},
      {"damage-and-crash",
       {{"the game is over", [](const Json& o) { return final(o)["GameState"] == gsGameOver; }},
        {"the plane is damaged", [](const Json& o) { return final(o)["Plane"]["Damage"] > 0; }},
        {"the plane is down", [](const Json& o) { return final(o)["Plane"]["Y"] > 540; }},
        {"hits taken, one crash, one game over",
         [](const Json& o) {
           // Exactly one of each: a crash reported again on a later tick would fail here.
           return events(o, "plane_hit") > 0 && events(o, "plane_crashed") == 1 &&
                  events(o, "game_over") == 1;
         }}}},
      {"game-over",
       {{"back on the menu after a game",
         [](const Json& o) { return final(o)["GameState"] == gsMenu && final(o)["Level"] >= 1; }},
        {"the game goes on", [](const Json& o) { return o["closed"] == false; }},
        {"one crash, one game over",
         [](const Json& o) {
           return events(o, "plane_crashed") == 1 && events(o, "game_over") == 1;
         }}}},
      // Played in the real window (record_in_window.sh).
      {"window-menu",
       {{"Exit closed the game", [](const Json& o) { return o["closed"] == true; }},
        {"the press of Exit and nothing else",
         [](const Json& o) { return events(o, "button_pressed") == 1 && allEvents(o) == 1; }},
        {"no game was played",
         [](const Json& o) { return final(o)["Level"] == 0 && final(o)["Score"] == 0; }}}},
      {"window-crash",
       {{"the game is over", [](const Json& o) { return final(o)["GameState"] == gsGameOver; }},
        {"the plane is down", [](const Json& o) { return final(o)["Plane"]["Y"] > 540; }},
        {"one crash, one game over",
         [](const Json& o) {
           return events(o, "plane_crashed") == 1 && events(o, "game_over") == 1;
         }}}},
      {"window-game-over",
       {{"back on the menu after a game, then Exit",
         [](const Json& o) {
           // Level keeps its value on return to the menu, which tells this ending from a menu
           // where no game was played.
           return final(o)["GameState"] == gsMenu && final(o)["Level"] >= 1 && o["closed"] == true;
         }},
        {"Start and Exit pressed, one level begun, one crash, one game over",
         [](const Json& o) {
           return events(o, "button_pressed") == 2 && events(o, "level_begun") == 1 &&
                  events(o, "plane_crashed") == 1 && events(o, "game_over") == 1;
         }}}},
      {"level6-guns",
       {{"level 6 in play",
         [](const Json& o) {
           return final(o)["Level"] == 6 && final(o)["GameState"] == gsPlaying;
         }},
        {"a gun has just fired", [](const Json& o) { return gunJustFired(final(o)); }},
        {"six levels begun, shells fired, the last in the last tick",
         [](const Json& o) {
           // The list must not be empty, since back() is taken before any count is tested. An
           // entry holds the tick first and the kind second.
           const Json& last = o["replay"]["events"]["list"].back();
           // Ticks count from 0, so in a run of 500 ticks the last shell must carry tick 499.
           return events(o, "level_begun") == 6 && events(o, "shell_fired") > 0 &&
                  last[1] == "shell_fired" &&
                  last[0].get<std::uint64_t>() + 1 == o["replay"]["ticks"].get<std::uint64_t>();
         }}}},
  };
  return shows;
}

std::vector<std::filesystem::path> replayFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures()))
    if (entry.path().extension() == ".replay") files.push_back(entry.path());
  // A directory is listed in no particular order; sorting keeps the order of the tests the same
  // everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

class ReplayFixture : public ::testing::TestWithParam<std::filesystem::path> {
 protected:
  std::string name() const { return GetParam().stem().string(); }
};

TEST_P(ReplayFixture, ReplaysToItsEndAndShowsWhatItsNameSays) {
  const Json output = replayed(GetParam(), false);
  const Json& played = output["replay"];
  // A name containing "-cut" must end as cut_short, and all others as finished.
  const bool cut = name().find("-cut") != std::string::npos;
  EXPECT_EQ(played["outcome"], cut ? "cut_short" : "finished");
  EXPECT_TRUE(played["first_mismatch"].is_null()) << played["first_mismatch"].dump();
  // Without this, a file holding no checksums would pass the mismatch test above.
  EXPECT_GE(played["checks_matched"].get<int>(), 1) << "no checksum was compared";
  const auto row = kShows().find(name());
  // This has to be an ASSERT: it leaves the test before row->second is read through the end
  // iterator.
  ASSERT_NE(row, kShows().end()) << name() << " has no row in kShows saying what it shows";
  for (const Shows& shows : row->second)
    EXPECT_TRUE(shows.holds(output)) << "it should show " << shows.what;
  // The game never reads a pixel: drawn, the replay ends the same.
  EXPECT_EQ(replayed(GetParam(), true), output)
      << "replayed with its pictures drawn, it ends otherwise";
}

TEST_P(ReplayFixture, ItsCallsRunAsAScenarioEndInTheSameState) {
  replay::Reader reader(GetParam());
  const Json document = replayAsScenario(reader);
  auto game = std::make_unique<Game>();
  const Scenario scenario = parseScenario(document, *game);
  // The scenario is parsed first because the seed is taken from it, not from the replay's header,
  // so the conversion has to carry the seed over.
  game->FormCreate(scenario.seed.value_or(1), pictureFolder(vendra::testing::dataDir()));
  const Json asScenario = outputJson(runScenario(scenario, *game), *game);
  const Json output = replayed(GetParam(), false);
  // Comparing field by field names the one that differs. Only fields of the replay's state are
  // visited, so an extra one in the scenario's would go unnoticed.
  for (const auto& [field, value] : output["final"].items())
    EXPECT_EQ(asScenario["final"][field], value) << "the final states differ in " << field;
  EXPECT_EQ(asScenario["closed"], output["closed"]);
}

INSTANTIATE_TEST_SUITE_P(Recorded, ReplayFixture, ::testing::ValuesIn(replayFiles()),
                         [](const ::testing::TestParamInfo<std::filesystem::path>& info) {
                           std::string name = info.param.stem().string();
                           // GoogleTest allows no dashes in test names, so window-menu becomes
                           // window_menu. Two files differing only in dash and underscore would
                           // clash.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace vendra::sim
