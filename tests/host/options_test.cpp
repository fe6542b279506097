// Tests of the command line: the options, their values, and the refusals.
#include "app/options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vendra::host {
namespace {

using Action = CommandLine::Action;

// The list holds the arguments without the program's name, so an empty one is a plain start. The
// defaults found here are what the other tables expect wherever an option is not given.
TEST(CommandLineOptions, NoArgumentsRunAsAlways) {
  const CommandLine line = parseCommandLine({});
  EXPECT_EQ(line.action, Action::run);
  EXPECT_EQ(line.window.scale, 1);
  EXPECT_FALSE(line.window.fullscreen);
  // An optional tells an option that was not given from one given with some value.
  EXPECT_FALSE(line.dataFolder.has_value());
  EXPECT_FALSE(line.recordFile.has_value());
  EXPECT_FALSE(line.replayFile.has_value());
}

// The rows cover a value as the next argument and after an equals sign, in both orders with other
// options. Without options the sound is on at 100.
TEST(CommandLineOptions, ReadsTheSoundOptions) {
  const struct {
    std::vector<std::string> arguments;
    bool muted;
    int volume;
  } rows[] = {
      {{}, false, 100},
      {{"--mute"}, true, 100},
      {{"--volume", "0"}, false, 0},
      {{"--volume=55", "--mute"}, true, 55},
      {{"--volume", "100", "--volume", "7"}, false, 7},  // the last one counts
  };
  for (const auto& row : rows) {
    const CommandLine line = parseCommandLine(row.arguments);
    // Stops at a row that is refused, since its values would mean nothing, and prints the parser's
    // own reason.
    ASSERT_EQ(line.action, Action::run) << line.error;
    // Muting leaves the volume alone: "--volume=55 --mute" gives muted and 55, not 0.
    EXPECT_EQ(line.sound.muted, row.muted);
    EXPECT_EQ(line.sound.volume, row.volume);
  }
}

// The test makes none of these files, so the names must be taken as written without a look at the
// disk, unlike the folder for --data, which has to exist.
TEST(CommandLineOptions, ReadsTheReplayFiles) {
  const struct {
    std::vector<std::string> arguments;
    std::optional<std::string> record;
    std::optional<std::string> replay;
  } rows[] = {
      {{"--record", "game.replay"}, "game.replay", std::nullopt},
      {{"--record=/tmp/a b.replay"}, "/tmp/a b.replay", std::nullopt},
      {{"--replay", "../x.replay"}, std::nullopt, "../x.replay"},
      {{"--replay", "x.replay.part", "--fullscreen"}, std::nullopt, "x.replay.part"},
      {{"--record", "a", "--record", "b"}, "b", std::nullopt},  // the last one counts
  };
  for (const auto& row : rows) {
    const CommandLine line = parseCommandLine(row.arguments);
    EXPECT_EQ(line.action, Action::run) << row.arguments[1] << line.error;
    EXPECT_EQ(line.recordFile.has_value(), row.record.has_value()) << row.arguments[1];
    EXPECT_EQ(line.replayFile.has_value(), row.replay.has_value()) << row.arguments[1];
    // The checks above do not stop the test, so both sides are looked at again before either is
    // dereferenced. A row that lacks its file then fails without reading an empty optional.
    if (row.record && line.recordFile) {
      EXPECT_EQ(line.recordFile->string(), *row.record);
    }
    if (row.replay && line.replayFile) {
      EXPECT_EQ(line.replayFile->string(), *row.replay);
    }
  }
}

TEST(CommandLineOptions, ReadsEachOptionAndItsValue) {
  // A real folder, because --data refuses a path that is not one. It has to stay until the last
  // row is parsed.
  testing::TempDir folder;
  const std::string dir = folder.path().string();
  const struct {
    std::vector<std::string> arguments;
    Action action;
    int scale;
    bool fullscreen;
    bool data;
  } rows[] = {
      {{"--fullscreen"}, Action::run, 1, true, false},
      {{"--scale", "3"}, Action::run, 3, false, false},
      {{"--scale=2"}, Action::run, 2, false, false},
      {{"--scale", "1"}, Action::run, 1, false, false},
      {{"--scale", "8"}, Action::run, 8, false, false},
      {{"--data", dir}, Action::run, 1, false, true},
      {{"--data=" + dir, "--scale", "2", "--fullscreen"}, Action::run, 2, true, true},
      {{"--scale", "2", "--scale", "4"}, Action::run, 4, false, false},  // the last one counts
      {{"--full"}, Action::run, 1, true, false},  // a prefix naming one option, as GNU programs
      {{"--help"}, Action::help, 1, false, false},
      {{"--version"}, Action::version, 1, false, false},
      {{"--scale", "2", "--help"}, Action::help, 2, false, false},
  };
  for (const auto& row : rows) {
    // The arguments in one string, so that a failed check names its row.
    std::string joined;
    for (const std::string& argument : row.arguments) joined += argument + " ";
    const CommandLine line = parseCommandLine(row.arguments);
    EXPECT_EQ(line.action, row.action) << joined << line.error;
    // Also checked for help and version: "--scale 2 --help" asks for help and still carries the 2
    // read before it.
    EXPECT_EQ(line.window.scale, row.scale) << joined;
    EXPECT_EQ(line.window.fullscreen, row.fullscreen) << joined;
    EXPECT_EQ(line.dataFolder.has_value(), row.data) << joined;
    if (row.data) {
      EXPECT_EQ(*line.dataFolder, folder.path()) << joined;
    }
  }
}

TEST(CommandLineOptions, RefusesWithOneLineNamingTheOption) {
  testing::TempDir folder;
  // The space in the name shows that a path is quoted whole in the message. The file exists but is
  // no folder, a different case from a path that leads nowhere.
  const std::string file = (folder.path() / "a file").string();
  { std::ofstream(file) << "not a folder"; }
  // An unknown option is named without its value, so "--fly=high" is refused as '--fly'. What
  // follows an option that needs a value is taken as that value even with a dash in front:
  // "--scale -1" is a bad number, not an unknown option. The row of twenty nines is more than 64
  // bits hold and must be refused, not wrapped round. Of --record and --replay the later one is
  // named; --watch is the one named on either side of them.
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } rows[] = {
      {{"--fly"}, "unknown option '--fly'"},
      {{"--fly=high"}, "unknown option '--fly'"},
      {{"-x"}, "unknown option '-x'"},
      {{"-h"}, "unknown option '-h'"},
      {{"level1"}, "unexpected argument 'level1'"},
      {{"--fullscreen", "extra"}, "unexpected argument 'extra'"},
      {{"--scale"}, "option '--scale' needs a value"},
      {{"--data"}, "option '--data' needs a value"},
      {{"--fullscreen=yes"}, "option '--fullscreen' takes no value"},
      {{"--help=me"}, "option '--help' takes no value"},
      {{"--scale", "0"}, "--scale: '0' is not a whole number from 1 to 8"},
      {{"--scale", "9"}, "--scale: '9' is not a whole number from 1 to 8"},
      {{"--scale", "-1"}, "--scale: '-1' is not a whole number from 1 to 8"},
      {{"--scale", "2x"}, "--scale: '2x' is not a whole number from 1 to 8"},
      {{"--scale", "1.5"}, "--scale: '1.5' is not a whole number from 1 to 8"},
      {{"--scale", ""}, "--scale: '' is not a whole number from 1 to 8"},
      {{"--scale", "99999999999999999999"},
       "--scale: '99999999999999999999' is not a whole number from 1 to 8"},
      {{"--data", "/no/such/folder"}, "--data: '/no/such/folder' is not a folder"},
      {{"--data", file}, "--data: '" + file + "' is not a folder"},
      {{"--data", ""}, "--data: '' is not a folder"},
      {{"--record"}, "option '--record' needs a value"},
      {{"--replay"}, "option '--replay' needs a value"},
      {{"--record", ""}, "--record: '' is not a file name"},
      {{"--record", "replays/"}, "--record: 'replays/' is not a file name"},
      {{"--replay", ""}, "--replay: '' is not a file name"},
      {{"--record", "a.replay", "--replay", "b.replay"},
       "--replay: a replay is not recorded again (--record was given)"},
      {{"--replay", "b.replay", "--record", "a.replay"},
       "--record: a replay is not recorded again (--replay was given)"},
      {{"--watch", "0"}, "--watch: '0' is not a whole number from 1 up"},
      {{"--watch", "x"}, "--watch: 'x' is not a whole number from 1 up"},
      {{"--watch", "2", "--replay", "b.replay"},
       "--watch: one game is played back at a time (--replay was given)"},
      {{"--record", "a.replay", "--watch", "1"},
       "--watch: a replay is not recorded again (--record was given)"},
      {{"--no-keep=1"}, "option '--no-keep' takes no value"},
      {{"--volume"}, "option '--volume' needs a value"},
      {{"--volume", "101"}, "--volume: '101' is not a whole number from 0 to 100"},
      {{"--volume", "-1"}, "--volume: '-1' is not a whole number from 0 to 100"},
      {{"--volume", "50%"}, "--volume: '50%' is not a whole number from 0 to 100"},
      {{"--mute=yes"}, "option '--mute' takes no value"},
      // The first fault is the one named, even before --help.
      {{"--scale", "0", "--help"}, "--scale: '0' is not a whole number from 1 to 8"},
  };
  for (const auto& row : rows) {
    const CommandLine line = parseCommandLine(row.arguments);
    EXPECT_EQ(line.action, Action::error) << row.error;
    // Compares the whole text, so changing the wording of a refusal means changing its row too.
    EXPECT_EQ(line.error, row.error);
    // With the texts equal, this holds the table itself to one line per refusal.
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << row.error;
  }
}

TEST(CommandLineOptions, TheBoardForOneRunIsTheMenusToo) {
  const CommandLine line = parseCommandLine({"--board", "http://127.0.0.1:8470"});
  ASSERT_EQ(line.action, Action::run) << line.error;
  EXPECT_EQ(line.boardAddress, std::optional<std::string>("http://127.0.0.1:8470"));
  // One option sets two fields, and they must agree: the address for this run and the value that
  // overrides the menu's.
  EXPECT_EQ(line.override.board, line.boardAddress) << "the options offer to send to it";
  EXPECT_FALSE(parseCommandLine({}).override.board);
  EXPECT_FALSE(parseCommandLine({"--board", "ftp://x"}).override.board);
}

TEST(CommandLineOptions, KeepsGamesUnlessToldNot) {
  EXPECT_TRUE(parseCommandLine({}).keep);
  // Recording to a named file does not bring keeping back: --no-keep still counts beside --record.
  EXPECT_FALSE(parseCommandLine({"--no-keep", "--record", "a.replay"}).keep);
  EXPECT_EQ(parseCommandLine({"--best"}).action, Action::best);
  const CommandLine watch = parseCommandLine({"--watch=3", "--scale", "2"});
  // Watching is an ordinary run with a number set, not an action of its own as --best is, so
  // window options such as --scale go with it.
  EXPECT_EQ(watch.action, Action::run);
  EXPECT_EQ(watch.watch, 3);
}

// Parsers in the style of getopt hold their place in global variables, so one call can disturb the
// next. The first line here stops at an error, the second sets the scale to 2, and the third must
// be back at 1; a 2 there would be left over from the call before.
TEST(CommandLineOptions, ASecondCommandLineIsReadAfresh) {
  EXPECT_EQ(parseCommandLine({"--fly"}).action, Action::error);
  EXPECT_EQ(parseCommandLine({"--scale", "2"}).window.scale, 2);
  EXPECT_EQ(parseCommandLine({"--fullscreen"}).window.scale, 1);
}

TEST(CommandLineOptions, TheHelpNamesEveryOptionOfTheUsageAndTheWindowKeys) {
  const std::string usage = usageLine();
  const std::string help = helpText();
  // Searching backwards from position 0 can match only at the very start, so this gives 0 or npos
  // and works as a test for a prefix.
  EXPECT_EQ(help.rfind(usage + "\n", 0), 0u) << "the help starts with the usage";
  // The names come with their placeholders, so "--scale N" is found only if the value is shown as
  // well.
  for (const char* option :
       {"--fullscreen", "--scale N", "--data DIR", "--record FILE", "--replay FILE", "--no-keep",
        "--best", "--watch N", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
    // Two spaces are asked for before the option, so a mention after a single space does not pass
    // for its entry in the list.
    EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << option;
  }
  EXPECT_NE(help.find("F11, Alt+Enter"), std::string::npos);
  // The space belongs to the prefix: the name has to be followed by something more.
  EXPECT_EQ(versionText().rfind("vendra ", 0), 0u);
}

}  // namespace
}  // namespace vendra::host
