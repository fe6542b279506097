// vendra-sim's command line: the scenario or replay file to run, the
// pictures, the seed and --help, read into Options or refused with a message.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vendra::sim {

struct Options {
  bool help = false;                  // --help or -h: print the help and end
  std::string dataDir;                // --data DIR; empty: the game's own Data folder rule
  std::optional<std::uint32_t> seed;  // --seed N
  std::string scenarioFile;           // "-" is standard input
  std::string replayFile;             // --replay FILE
  // With --replay:
  std::optional<std::uint32_t> maxTicks;  // --max-ticks N: stop after N ticks
  bool asScenario = false;                // --as-scenario: print the inputs as a scenario
  bool events = false;                    // --events: count and list the game's events
  bool pixels = false;                    // --pixels: draw every picture, as the window does
};

// A command line that cannot be run; the message names the fault.
class OptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads the arguments after the program's name. An option that takes a
// value takes it as the next argument or after "=" (--data=DIR); "--" ends
// the options. A faulty argument is refused whatever else the line holds,
// --help included; with --help and no fault nothing else is asked for.
// Throws OptionError.
Options readOptions(const std::vector<std::string>& arguments);

// One line: the two ways of running, in brief.
extern const char* const kUsage;
// The usage, every option and what "-" means, for --help.
std::string helpText();

}  // namespace vendra::sim
