// The settings file: a round trip, lines the game does not know or cannot
// read kept as they were, one message for them, damaged files, the command
// line's choices never written, and the file on a disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "menus/settings.h"
#include "menus/settings_file.h"

namespace vendra::menus {
namespace {

// Values unlike the defaults, so that a setting lost in writing or reading shows up as a
// difference. The name holds spaces, a digit and a sign to try those out as well.
Settings changedSettings() {
  Settings s;
  s.volume = 40;
  s.muted = true;
  s.fullscreen = true;
  s.scaleMode = ScaleMode::whole;
  s.keepGames = false;
  s.hitCue = false;
  s.name = "Ada 7 <3";
  s.windowWidth = 1200;
  s.windowHeight = 900;
  s.bindings.setKeys(Action::fire, {'F', 32});
  // The comma parts the keys in a list, so this key must be written by its name, "W, Comma", to be
  // read back.
  s.bindings.setKeys(Action::up, {'W', 188});  // Comma too
  s.bindings.setPads(Action::bomb, {PadButton::y});
  s.board = "https://board.example:8470/vendra";
  s.boardSend = true;
  s.boardKey = std::string(64, 'c');
  return s;
}

// Splits the text with the reader itself, so the tests see the lines just as they would be handed
// back to writeSettings().
std::vector<std::string> linesOf(const std::string& text) {
  return readSettings(text, "f").lines;
}

TEST(SettingsFile, RoundTripsDefaultsAndChangedSettings) {
  for (const Settings& settings : {Settings{}, changedSettings()}) {
    // With no earlier lines given the writer makes a fresh file; handing it the lines of an
    // earlier read makes it edit that file in place.
    const std::string text = writeSettings(settings, {});
    const SettingsText back = readSettings(text, "settings.ini");
    EXPECT_EQ(back.settings, settings) << text;
    EXPECT_EQ(back.message, "") << text;
    // Written again from what it read, it is the same file.
    EXPECT_EQ(writeSettings(back.settings, back.lines), text);
  }
  const std::string text = writeSettings(changedSettings(), {});
  // The line end is part of what is looked for, so "volume = 40" does not match a longer value.
  // Unchanged settings such as pad.fire are written too, and 17 appears as both Left Ctrl and
  // Right Ctrl.
  for (const char* line :
       {"volume = 40", "muted = true", "scale_mode = whole", "name = Ada 7 <3",
        "window_size = 1200x900", "key.fire = F, Space", "key.up = W, Comma",
        "key.bomb = Left Ctrl, Right Ctrl, X", "pad.bomb = y", "pad.fire = a",
        "key.pause = P, Pause", "board = https://board.example:8470/vendra", "board_send = true"})
    EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << text;
}

TEST(SettingsFile, KeepsLinesItDoesNotKnowAndWritesValuesInPlace) {
  const std::string file =
      "# my settings\n"
      "\n"
      "colour = blue\n"
      "volume = 70\n"
      "[extra]\n"
      "muted = true\n";
  const SettingsText read = readSettings(file, "settings.ini");
  EXPECT_EQ(read.settings.volume, 70);
  EXPECT_TRUE(read.settings.muted);
  // Comments and blank lines are no fault and are not counted. The unknown colour is quoted as the
  // first problem, and [extra] makes the "1 more".
  EXPECT_EQ(read.message,
            "settings.ini: line 3 (colour = blue) skipped: not a setting of the game; 1 more "
            "line(s) skipped");
  Settings changed = read.settings;
  changed.volume = 30;
  const std::vector<std::string> out = linesOf(writeSettings(changed, read.lines));
  // Settings the file did not mention may be added after its own six lines, so the number of lines
  // is a lower bound.
  ASSERT_GE(out.size(), 6u);
  EXPECT_EQ(out[0], "# my settings");
  EXPECT_EQ(out[1], "");
  EXPECT_EQ(out[2], "colour = blue");
  EXPECT_EQ(out[3], "volume = 30");
  EXPECT_EQ(out[4], "[extra]");
  // A heading in brackets starts no section here: the line below it is read as an ordinary setting
  // and stays in its place.
  EXPECT_EQ(out[5], "muted = true");
  // The value replaced its old line, so it must not be added again at the end.
  EXPECT_EQ(std::count(out.begin(), out.end(), "volume = 30"), 1);
}

TEST(SettingsFile, ABadValueIsSkippedAndKeptAsItWas) {
  const struct {
    std::string line;
    const char* problem;
  } rows[] = {
      {"volume = loud", "not a number from 0 to 100"},
      {"volume = 101", "not a number from 0 to 100"},
      {"volume = -10", "not a number from 0 to 100"},
      {"volume = 5x", "not a number from 0 to 100"},
      {"muted = yes", "not true or false"},
      {"fullscreen =", "not true or false"},
      {"scale_mode = huge", "not fit or whole"},
      {"name = a name far too long to keep", "not a name of at most 16"},
      {"name = caf\xc3\xa9", "not a name of at most 16"},
      {"window_size = 1200", "not a size such as 1200x900"},
      {"window_size = 0x900", "not a size such as 1200x900"},
      {"key.fire = Hyper", "no key is called \"Hyper\""},
      {"key.fire = Space,, X", "no key is called \"\""},
      {"key.fire = Escape", "Escape is not a key to set"},
      {"key.bomb = M", "M is not a key to set"},
      {"pad.fire = trigger", "no pad button is called \"trigger\""},
      {"board = board.example", "not an address such as http://host:8470"},
      {"board = http://a b", "not an address such as http://host:8470"},
      {"board_send = maybe", "not true or false"},
      {"key.jump = J", "not a setting of the game"},
      {"just words", "not a line of the form key = value"},
      {"volume = " + std::string(2000, '1'), "too long"},
  };
  for (const auto& row : rows) {
    const SettingsText read = readSettings(row.line + "\n", "s.ini");
    // The whole of the settings is compared, so a list with one bad name is dropped entirely:
    // "Space,, X" leaves fire with its default keys, not with Space alone.
    EXPECT_EQ(read.settings, Settings{}) << row.line;
    EXPECT_NE(read.message.find("s.ini: line 1 ("), std::string::npos) << read.message;
    EXPECT_NE(read.message.find(row.problem), std::string::npos)
        << row.line << ": " << read.message;
    // The last row is over 2000 characters long, so the message has to cut the line it quotes.
    EXPECT_LT(read.message.size(), 200u) << "the line is quoted short";
    const std::vector<std::string> out = linesOf(writeSettings(read.settings, read.lines));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], row.line) << "kept where it was";
  }
}

TEST(SettingsFile, LaterLinesWinAndAKeyGivenTwiceMoves) {
  const SettingsText read =
      readSettings("volume = 20\nvolume = 90\nkey.fire = X\nkey.up = W\nkey.down = W\n", "f");
  EXPECT_EQ(read.message, "");
  EXPECT_EQ(read.settings.volume, 90);
  // A list in the file replaces the default keys instead of adding to them, so Space is gone from
  // fire; and taking X removes it from bomb.
  EXPECT_EQ(read.settings.bindings.keys(Action::fire), std::vector<KeyId>{'X'});
  EXPECT_EQ(read.settings.bindings.keys(Action::bomb), std::vector<KeyId>{17}) << "X moved";
  EXPECT_TRUE(read.settings.bindings.keys(Action::up).empty()) << "W moved on to down";
  EXPECT_EQ(read.settings.bindings.keys(Action::down), std::vector<KeyId>{'W'});
  // Written back, the earlier volume line goes: the later one won.
  const std::string text = writeSettings(read.settings, read.lines);
  EXPECT_EQ(text.find("volume = 20"), std::string::npos) << text;
  EXPECT_NE(text.find("volume = 90"), std::string::npos) << text;
}

TEST(SettingsFile, NamesOfKeysAndButtonsInAnyCase) {
  const SettingsText read =
      readSettings("key.fire = left ctrl, SPACE , f\nkey.bomb = ctrl\npad.up = dpup, y\n", "f");
  EXPECT_EQ(read.message, "");
  // Left Ctrl and Ctrl both stand for 17, so the next line takes it from fire. The rest keeps the
  // file's order, Space before F.
  EXPECT_EQ(read.settings.bindings.keys(Action::fire), (std::vector<KeyId>{32, 'F'}))
      << "Ctrl went on to bomb";
  EXPECT_EQ(read.settings.bindings.keys(Action::bomb), std::vector<KeyId>{17});
  EXPECT_EQ(read.settings.bindings.pads(Action::up),
            (std::vector<PadButton>{PadButton::up, PadButton::y}));
}

TEST(SettingsFile, TheBoardsKeyIsNeverQuoted) {
  // Any key is read (one the game did not make is replaced when used), so
  // that no message about the file ever shows it.
  for (const std::string& key :
       {std::string(64, 'a'), std::string("not a key at all = !"), std::string()}) {
    // The bad volume is there to make sure a message is produced; without one, the search for the
    // key in it would prove nothing.
    const SettingsText read = readSettings("board_key = " + key + "\nvolume = loud\n", "f");
    // The second key holds an equals sign itself, so the line must be split at the first one and
    // the rest kept whole.
    EXPECT_EQ(read.settings.boardKey, key);
    EXPECT_NE(read.message, "");
    // Searching for an empty string finds it at once in any text, so the empty key has to be left
    // out of this check.
    if (!key.empty()) {
      EXPECT_EQ(read.message.find(key), std::string::npos) << read.message;
    }
  }
}

TEST(SettingsFile, ADamagedFileNeverStopsTheGame) {
  std::string garbage;
  // As 7919 is odd, each 256 steps go through every byte value once, so line ends and zero bytes
  // are among them; and the bytes are the same on every run.
  for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  const std::string huge = "volume = 10\n" + std::string(100 * 1024, 'z') + "\nmuted = true\n";
  // A volume of 100 is the default, so it marks the rows where no volume could be read. The row
  // with a zero byte gives its length, as the string would otherwise end at that byte.
  const struct {
    std::string text;
    int volume;
    bool message;
  } rows[] = {
      {garbage, 100, true},
      {"volume = 30\r\nmuted = true\r\n", 30, false},  // written on another system
      {std::string("volume = 30\0\nmuted = true\n", 25), 100, true},
      {"\xef\xbb\xbfvolume = 30\n", 100, true},  // a byte order mark: that line is unknown
      {"volume = 30", 30, false},                // no line end at the end
      {huge, 10, true},
      {std::string(kMaxSettingsFileSize + 10, '\n'), 100, true},
  };
  for (const auto& row : rows) {
    const SettingsText read = readSettings(row.text, "f");
    EXPECT_EQ(read.settings.volume, row.volume) << read.message;
    EXPECT_EQ(!read.message.empty(), row.message) << read.message;
    EXPECT_LT(read.message.size(), 300u);
    // Written again without a fault, and read back as the game reads it.
    const std::string again = writeSettings(read.settings, read.lines);
    // A file cut at the limit may still gain the lines of settings it lacked, hence the 4096
    // allowed on top.
    EXPECT_LE(again.size(), kMaxSettingsFileSize + 4096);
    EXPECT_EQ(readSettings(again, "f").settings, read.settings);
  }
}

TEST(KeptSettings, TheCommandLineHoldsForTheRunAndIsNotWritten) {
  const SettingsText file = readSettings("volume = 80\nmuted = false\n", "f");
  SettingsOverride override;
  override.muted = true;
  override.volume = 30;
  override.fullscreen = true;
  override.board = "http://127.0.0.1:9";  // --board: its options shown, never written
  // Two sets are held from here on: current() is the file with the command line laid over it, and
  // kept() is what text() writes.
  KeptSettings settings(file, override);
  EXPECT_EQ(settings.current().board, "http://127.0.0.1:9");
  EXPECT_EQ(settings.kept().board, "");
  EXPECT_TRUE(settings.current().muted);
  EXPECT_EQ(settings.current().volume, 30);
  EXPECT_TRUE(settings.current().fullscreen);
  EXPECT_FALSE(settings.kept().muted);

  // The player sets a name: the command line's choices stay out of the file.
  Settings wanted = settings.current();
  wanted.name = "Ada";
  // The settings passed in carry the command line's values as well. Volume 30 equals the current
  // one and so counts as no change, and the file keeps its 80; the name differs and is taken.
  settings.change(wanted);
  std::string text = settings.text();
  EXPECT_NE(text.find("volume = 80\n"), std::string::npos) << text;
  EXPECT_NE(text.find("muted = false\n"), std::string::npos) << text;
  EXPECT_NE(text.find("fullscreen = false\n"), std::string::npos) << text;
  EXPECT_NE(text.find("name = Ada\n"), std::string::npos) << text;
  EXPECT_TRUE(settings.current().muted) << "still silent this run";

  // M pressed: the player's own choice is kept.
  wanted = settings.current();
  wanted.muted = false;
  // Two steps are needed: going straight to muted would equal the current value and leave the
  // file's false. Once it has been changed to false, turning it back to true is the player's own
  // choice.
  settings.change(wanted);
  wanted.muted = true;
  settings.change(wanted);
  text = settings.text();
  EXPECT_NE(text.find("muted = true\n"), std::string::npos) << text;
  EXPECT_NE(text.find("volume = 80\n"), std::string::npos) << text;

  // The board's key, made by the game, and the choice to send are kept too.
  wanted = settings.current();
  wanted.boardKey = std::string(64, 'e');
  wanted.boardSend = true;
  settings.change(wanted);
  text = settings.text();
  EXPECT_NE(text.find("board_key = " + std::string(64, 'e') + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("board_send = true\n"), std::string::npos) << text;
  // The key and the choice to send reach the file while the address, which came from the command
  // line, still stays out.
  EXPECT_EQ(text.find("127.0.0.1:9"), std::string::npos) << text;
}

// A folder of its own under the build's temporary folder.
class SettingsDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number and the test's name keep tests running side by side out of each other's
    // folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("vendra-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same name may have left. The folder is not made here:
    // the first test needs it missing, and the others create what they want.
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Removing a folder's contents needs the owner's rights to it, so they are added first. Errors
    // go into the code and are dropped, so a folder that was not made does not fail the test.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }
  std::filesystem::path folder_;
};

TEST_F(SettingsDisk, WritesWholeUnderATemporaryNameAndReadsItBack) {
  const std::string path = (folder_ / "vendra" / "settings.ini").string();
  SettingsText none = readSettingsFile(path);
  EXPECT_EQ(none.settings, Settings{});
  EXPECT_EQ(none.message, "") << "no file yet is no fault";

  // An empty string means it was written; anything else is the problem in words. The folders above
  // the file do not exist yet, so the writer has to make them.
  EXPECT_EQ(writeSettingsFile(path, writeSettings(changedSettings(), {})), "");
  EXPECT_EQ(readSettingsFile(path).settings, changedSettings());
  // This time the file exists, so the new one must take its place completely, with none of the
  // changed settings left over.
  EXPECT_EQ(writeSettingsFile(path, writeSettings(Settings{}, {})), "");
  EXPECT_EQ(readSettingsFile(path).settings, Settings{});
  // Nothing but the file is left in its folder.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_ / "vendra")) {
    EXPECT_EQ(entry.path().filename(), "settings.ini");
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsDisk, APlaceThatCannotBeWrittenIsAMessageAndNothingIsLeftBehind) {
  std::filesystem::create_directories(folder_);
  // A folder where the file should be: the rename fails, the folder stays.
  const std::filesystem::path taken = folder_ / "settings.ini";
  // The folder inside matters: an empty directory could be removed to make room, one with contents
  // cannot be without losing them.
  std::filesystem::create_directories(taken / "inside");
  std::string problem = writeSettingsFile(taken.string(), "volume = 90\n");
  EXPECT_NE(problem.find(taken.string()), std::string::npos) << problem;
  EXPECT_TRUE(std::filesystem::is_directory(taken / "inside"));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++files;
  // Just the folder named settings.ini may be there; the count is taken before the file "plain" is
  // added.
  EXPECT_EQ(files, 1) << "no temporary file left";
  // A file where a folder should be.
  std::ofstream(folder_ / "plain") << "x";
  // Folders cannot be made beneath a plain file, so this fails before there is a place to write
  // to.
  problem = writeSettingsFile((folder_ / "plain" / "vendra" / "settings.ini").string(), "x");
  EXPECT_NE(problem, "");
  // Reading a folder: the defaults, and a message.
  const SettingsText folder = readSettingsFile(taken.string());
  EXPECT_EQ(folder.settings, Settings{});
  EXPECT_NE(folder.message, "");
}

TEST(SettingsPath, FromTheEnvironment) {
  // XDG_CONFIG_HOME is used when it holds an absolute path; a relative or empty one is passed over
  // for .config under HOME. With neither set the path is empty.
  const struct {
    std::map<std::string, std::string> env;
    const char* path;
  } rows[] = {
      {{{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}}, "/c/vendra/settings.ini"},
      {{{"HOME", "/h"}}, "/h/.config/vendra/settings.ini"},
      {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}}, "/h/.config/vendra/settings.ini"},
      {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}}, "/h/.config/vendra/settings.ini"},
      {{}, ""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(settingsPath([&](const char* name) -> const char* {
                // Answers as getenv does, with null for a name not set, so unset and set but empty
                // remain different cases. The pointer stays good because the row's map outlives
                // the call.
                const auto found = row.env.find(name);
                return found == row.env.end() ? nullptr : found->second.c_str();
              }),
              row.path);
  // The empty path that the last row yields is refused with a message, so a game without a home
  // folder hears that nothing was written.
  EXPECT_NE(writeSettingsFile("", "x"), "");
}

}  // namespace
}  // namespace vendra::menus
