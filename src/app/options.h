// The program's command line: --help, --version, --fullscreen, --scale N,
// --data DIR.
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

}  // namespace vendra::host
