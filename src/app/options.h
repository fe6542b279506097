// The program's command line: --help, --version, --fullscreen, --scale N,
// --scale-mode MODE, --data DIR, --record FILE, --replay FILE, --no-keep, --best, --watch N,
// --mute, --volume N, --board URL, --board-top, --daily, --leave-board.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/sound_settings.h"
#include "menus/settings.h"

namespace vendra::host {

// The largest --scale.
inline constexpr int kMaxScale = 8;

struct CommandLine {
  enum class Action { run, help, version, error, best, boardTop, leaveBoard };
  Action action = Action::run;
  WindowSettings window;
  SoundSettings sound;
  std::optional<std::filesystem::path> dataFolder;
  // Keep the session in this replay file, or play this one back; never both.
  std::optional<std::filesystem::path> recordFile;
  std::optional<std::filesystem::path> replayFile;
  // Every game is kept (src/app/kept_games.h) unless --no-keep; --watch N
  // replays the Nth best of them.
  bool keep = true;
  std::optional<int> watch;
  // The board's address for this run (`--board URL`); --board-top prints
  // its boards.
  std::optional<std::string> boardAddress;
  // --daily: the day's challenge, from the board's seed of the day.
  bool daily = false;
  std::string error;  // for Action::error: one line naming the option
  // What the options above asked for of the kept settings: for this run
  // only, never written (--fullscreen, --scale-mode, --mute, --volume,
  // --no-keep).
  menus::SettingsOverride override;
};

// Reads the arguments after the program's name. No arguments: run as
// always, in an 800 x 600 window with the pictures found by the usual rule.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// One line: the options in brief.
std::string usageLine();
// The usage, every option and the keys, for --help.
std::string helpText();
// "vendra 1.0.2", for --version.
std::string versionText();
// "1.0.2": the game's version alone, as replay files name it.
std::string programVersion();

}  // namespace vendra::host
