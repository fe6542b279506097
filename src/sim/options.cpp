// vendra-sim's command line, read from one table of options.
#include "sim/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

namespace vendra::sim {

namespace {

// One row serves both parsing and help: readOptions finds it by name and calls `apply`, and
// helpText prints the other columns.
struct OptionRow {
  std::string_view name;   // with its leading "--"
  std::string_view value;  // the value's name, or empty for an option without one
  std::string_view help;
  // A plain function pointer, which the captureless lambdas in the table convert to. An option
  // without a value is given an empty string.
  void (*apply)(Options& options, const std::string& value);
};

// The whole text must be digits: "12x" leaves `end` short, "-1" does not parse as unsigned, and
// 4294967296 is out of range. A repeated --seed replaces the earlier one.
void setSeed(Options& options, const std::string& text) {
  std::uint32_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    throw OptionError("--seed takes a whole number from 0 to 4294967295, not \"" + text + "\"");
  options.seed = seed;
}

// An empty name is refused because an empty `replayFile` means that no replay was asked for, both
// in readOptions and in the program's run.
void setReplayFile(Options& options, const std::string& file) {
  if (file.empty()) throw OptionError("--replay takes a file name, not \"\"");
  if (!options.replayFile.empty()) throw OptionError("more than one --replay");
  options.replayFile = file;
}

// Same strict reading as setSeed. Zero is accepted and still counts as given, since `maxTicks` is
// an optional.
void setMaxTicks(Options& options, const std::string& text) {
  std::uint32_t ticks = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    throw OptionError("--max-ticks takes a whole number from 0 to 4294967295, not \"" + text +
                      "\"");
  options.maxTicks = ticks;
}

// One row per option, in the order of the help text.
constexpr OptionRow kOptions[] = {
    {"--data", "DIR", "read the pictures from DIR (default: the game's own Data folder)",
     [](Options& options, const std::string& folder) { options.dataDir = folder; }},
    {"--seed", "N", "start the game with seed N (default: the scenario's \"seed\", else 1)",
     setSeed},
    {"--replay", "FILE", "replay the recorded game FILE instead of running a scenario",
     setReplayFile},
    {"--max-ticks", "N", "with --replay: stop after N ticks (exit code 6 when the replay goes on)",
     setMaxTicks},
    {"--events", "", "with --replay: count and list the game's events (shots, hits, blasts)",
     [](Options& options, const std::string&) { options.events = true; }},
    {"--pixels", "", "with --replay: draw every picture as the window does (slower)",
     [](Options& options, const std::string&) { options.pixels = true; }},
    {"--as-scenario", "",
     "with --replay: print the replay's inputs as a scenario instead of replaying it",
     [](Options& options, const std::string&) { options.asScenario = true; }},
    {"--help", "", "show this help and end",
     [](Options& options, const std::string&) { options.help = true; }},
};

// Needs the full name with its dashes; abbreviations such as "--rep" find nothing and give null.
const OptionRow* findOption(std::string_view name) {
  const auto row = std::find_if(std::begin(kOptions), std::end(kOptions),
                                [&](const OptionRow& r) { return r.name == name; });
  return row == std::end(kOptions) ? nullptr : row;
}

// Standard input counts as a file here, so "-" together with "game.json" is refused.
void setScenarioFile(Options& options, const std::string& file) {
  if (!options.scenarioFile.empty()) throw OptionError("more than one scenario file");
  options.scenarioFile = file;
}

}  // namespace

// Kept free of line breaks because the program also puts it in brackets after a command line
// error; helpText adds its own newline.
const char* const kUsage =
    "usage: vendra-sim [--data DIR] [--seed N] (SCENARIO.json | -) | vendra-sim [--data DIR] "
    "--replay FILE";

// Works in two passes: the loop checks and applies each argument in order, then the checks after
// it judge the combination, so the order of options does not matter to them. Without --help, the
// result names either a replay or a scenario file, not both.
Options readOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" must be caught before the option handling, as it names standard input. After
    // "--", even a name such as "-odd.json" is a file.
    if (optionsEnded || argument == "-" || !argument.starts_with("-")) {
      setScenarioFile(options, argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (argument == "-h") {
      options.help = true;
      continue;
    }
    // Splits at the first "=" only, so "--data=a=b" gives the value "a=b". With no "=", `equals`
    // is npos and the name is the whole argument.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // Only names with two dashes are looked up, so "-x" is unknown, and so is "-h=1", which the
    // exact test for "-h" above does not match.
    const OptionRow* row = argument.starts_with("--") ? findOption(name) : nullptr;
    if (!row) throw OptionError("unknown option " + name);
    std::string value;
    if (row->value.empty()) {
      if (equals != std::string::npos) throw OptionError(name + " takes no value");
    } else if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      // Steps `i` past the value so that the loop does not read it again. The value is taken as it
      // stands, even with a leading dash: "--data --pixels" sets the folder to "--pixels".
      value = arguments[++i];
    } else {
      throw OptionError(name + " needs a value");
    }
    row->apply(options, value);
  }
  // Comes before the combination checks, so --help alone does not fail for want of a scenario
  // file.
  if (options.help) return options;
  if (!options.replayFile.empty()) {
    if (!options.scenarioFile.empty())
      throw OptionError("a scenario file and --replay: give one of them");
    if (options.seed) throw OptionError("--seed with --replay: the replay holds its seed");
    // `maxTicks` is tested for being given, not for its number, so "--max-ticks 0" is refused here
    // too.
    if (options.asScenario && (options.maxTicks || options.events || options.pixels))
      throw OptionError("--as-scenario replays nothing: no --max-ticks, --events or --pixels");
  } else if (options.scenarioFile.empty()) {
    throw OptionError("no scenario file");
  } else if (options.maxTicks || options.asScenario || options.events || options.pixels) {
    throw OptionError("--max-ticks, --events, --pixels and --as-scenario go with --replay");
  }
  return options;
}

std::string helpText() {
  std::string text = std::string(kUsage) +
                     "\n"
                     "Starts the game without a window, runs the scenario's steps (or replays a\n"
                     "recorded game) and prints the outcome as JSON.\n"
                     "\n"
                     "  SCENARIO.json   the scenario file; - reads it from standard input, which\n"
                     "                  must not be a terminal\n";
  for (const OptionRow& row : kOptions) {
    std::string left = "  " + std::string(row.name);
    if (!row.value.empty()) left += " " + std::string(row.value);
    // Pads the left column to 18 characters, the width of the SCENARIO.json line above, and keeps
    // at least two spaces before the help. "  --seed N" has 10 characters and gets 8 spaces; a
    // name too long for the column would push its help to the right.
    left.resize(std::max<std::size_t>(left.size() + 2, 18), ' ');
    text += left + std::string(row.help) + "\n";
  }
  text +=
      "An option's value may also follow an \"=\": --data=DIR.\n"
      "\n"
      "Exit codes: 0 ok; 1 a picture failed to load; 2 a bad scenario, replay file or\n"
      "command line, or a file it cannot write; 3 the game raised an error; 4 a replay\n"
      "parted ways; 5 anything else; 6 a replay stopped by --max-ticks before its end.\n";
  return text;
}

}  // namespace vendra::sim
