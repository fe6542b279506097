// The program's command line: --help, --version, --fullscreen, --scale N,
// --data DIR, --record FILE, --replay FILE.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"

namespace vendra::host {

// The largest --scale.
inline constexpr int kMaxScale = 8;

struct CommandLine {
  enum class Action { run, help, version, error };
  Action action = Action::run;
  WindowSettings window;
  std::optional<std::filesystem::path> dataFolder;
  // Keep the session in this replay file, or play this one back; never both.
  std::optional<std::filesystem::path> recordFile;
  std::optional<std::filesystem::path> replayFile;
  std::string error;  // for Action::error: one line naming the option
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
