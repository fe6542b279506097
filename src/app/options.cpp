// The program's command line, read with getopt_long from one table of options.
#include "app/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <system_error>

#include "board_client/http_transport.h"

#ifndef VENDRA_VERSION
#error "VENDRA_VERSION must name the program's version"
#endif

namespace vendra::host {

namespace {

// A row drives three things at once: the table handed to getopt_long, the usage line and the help
// text. Its position in the array also gives its getopt code, so adding an option means adding one
// row and nothing else in the parser.
struct OptionRow {
  const char* name;   // without the leading "--"
  const char* value;  // the value's name, or null for an option without one
  const char* help;
  // Stores the option's effect in `line`. There is no return value: a refusal is told by setting
  // `line.action` to error and filling `line.error`, which parseCommandLine checks after each
  // call. `value` is null for a row without a value name, so those rows must not read it.
  void (*apply)(CommandLine& line, const char* value);
};

// `value` as a whole number from `least` to `most`; else the line's error.
std::optional<int> wholeNumber(CommandLine& line, const char* option, const char* value, int least,
                               int most) {
  const std::string_view text = value;
  int number = 0;
  // from_chars skips no spaces and takes no plus sign, so " 4" and "+4" are refused. Empty text
  // and a number too large for an int come back as errors too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The end check refuses trailing text: "4x" parses as 4 but stops before the "x". With the
  // limits 1 to 8, "8" passes and "9" fails.
  if (error != std::errc() || end != text.data() + text.size() || number < least || number > most) {
    line.action = CommandLine::Action::error;
    line.error = std::string(option) + ": '" + std::string(text) + "' is not a whole number from " +
                 std::to_string(least) + " to " + std::to_string(most);
    return std::nullopt;
  }
  return number;
}

void setScale(CommandLine& line, const char* value) {
  // The condition tests whether there is a number, not its value. On a refusal the error is
  // already in `line` and the window settings stay as they were.
  if (const auto scale = wholeNumber(line, "--scale", value, 1, kMaxScale)) {
    line.window.scale = *scale;
    line.window.scaleGiven = true;
  }
}

void setVolume(CommandLine& line, const char* value) {
  // Zero is a valid volume and gets through, since an optional holding 0 still counts as true.
  if (const auto volume = wholeNumber(line, "--volume", value, 0, kMaxVolume)) {
    line.sound.volume = *volume;
    // The volume is kept twice: `sound` holds it among the sound settings, `override` marks it as
    // asked for over the kept settings. Both must change together, or the two would disagree for
    // this run.
    line.override.volume = *volume;
  }
}

void setScaleMode(CommandLine& line, const char* value) {
  const std::string_view text = value;
  if (text == "fit") {
    // Two enums share the name ScaleMode, this namespace's and the one in menus, so each choice is
    // stored once in either type.
    line.window.scaleMode = ScaleMode::fit;
    line.override.scaleMode = menus::ScaleMode::fit;
  } else if (text == "whole") {
    line.window.scaleMode = ScaleMode::whole;
    line.override.scaleMode = menus::ScaleMode::whole;
  } else {
    line.action = CommandLine::Action::error;
    line.error = "--scale-mode: '" + std::string(text) + "' is neither fit nor whole";
  }
}

void setDataFolder(CommandLine& line, const char* value) {
  std::error_code error;
  // With an error_code, is_directory returns false instead of throwing when the path is missing or
  // cannot be examined, so those cases end in the same message as a plain file.
  if (*value == '\0' || !std::filesystem::is_directory(value, error)) {
    line.action = CommandLine::Action::error;
    line.error = "--data: '" + std::string(value) + "' is not a folder";
    return;
  }
  line.dataFolder = value;
}

// A file to write or read: a name that is not a folder's.
bool setReplayPath(CommandLine& line, const char* option, const char* value,
                   std::optional<std::filesystem::path>& target) {
  const std::filesystem::path path = value;
  // This looks only at the spelling, not at the disk: "games/" has no filename part and is
  // refused, while "games/one" passes whether or not it exists.
  if (path.empty() || !path.has_filename()) {
    line.action = CommandLine::Action::error;
    line.error = std::string(option) + ": '" + value + "' is not a file name";
    return false;
  }
  target = path;
  return true;
}

void setRecordFile(CommandLine& line, const char* value) {
  // The clash with --replay is tested here and again in setReplayFile because the options may come
  // in either order; whichever comes second reports it.
  if (!setReplayPath(line, "--record", value, line.recordFile)) return;
  if (line.replayFile) {
    line.action = CommandLine::Action::error;
    line.error = "--record: a replay is not recorded again (--replay was given)";
  }
}

void setReplayFile(CommandLine& line, const char* value) {
  if (!setReplayPath(line, "--replay", value, line.replayFile)) return;
  if (line.recordFile) {
    line.action = CommandLine::Action::error;
    line.error = "--replay: a replay is not recorded again (--record was given)";
  }
}

void setWatch(CommandLine& line, const char* value) {
  const std::string_view text = value;
  int rank = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rank);
  // wholeNumber is not used because there is no upper limit to name in a message; the range of int
  // is the only one. Whether that many games are kept is not checked here.
  if (error != std::errc() || end != text.data() + text.size() || rank < 1) {
    line.action = CommandLine::Action::error;
    line.error = "--watch: '" + std::string(text) + "' is not a whole number from 1 up";
    return;
  }
  line.watch = rank;
}

void setBoard(CommandLine& line, const char* value) {
  std::string problem;
  // An empty result means the address was refused, and `problem` then supplies the end of the
  // message.
  line.boardAddress = board::checkedAddress(value, &problem);
  if (!line.boardAddress) {
    line.action = CommandLine::Action::error;
    line.error = "--board: '" + std::string(value) + "': " + problem;
    return;
  }
  // The options offer to send to it, as to one the settings name.
  line.override.board = *line.boardAddress;
}

// One row per option, in the order of the help text.
constexpr OptionRow kOptions[] = {
    {"fullscreen", nullptr, "start on the whole screen",
     [](CommandLine& line, const char*) {
       line.window.fullscreen = true;
       line.override.fullscreen = true;
     }},
    {"scale", "N", "open the window at N times 800 x 600 (N from 1 to 8)", setScale},
    {"scale-mode", "MODE",
     "fit (the default): as large as the screen allows; whole: by whole factors", setScaleMode},
    {"data", "DIR", "read the pictures from DIR instead of the usual Data folder", setDataFolder},
    {"mute", nullptr, "start with sound off (M turns it on)",
     [](CommandLine& line, const char*) {
       line.sound.muted = true;
       line.override.muted = true;
     }},
    {"volume", "N", "play sound at N percent of its full volume (N from 0 to 100)", setVolume},
    {"record", "FILE", "keep the session in the replay file FILE", setRecordFile},
    {"replay", "FILE", "play the replay file FILE back (Escape stops it)", setReplayFile},
    {"no-keep", nullptr, "keep no games (every game is kept otherwise)",
     [](CommandLine& line, const char*) {
       line.keep = false;
       line.override.keepGames = false;
     }},
    {"best", nullptr, "print the best and the latest kept games and end",
     [](CommandLine& line, const char*) { line.action = CommandLine::Action::best; }},
    {"watch", "N", "play the Nth best kept game back (as --replay does)", setWatch},
    {"board", "URL", "the board's address for this run (http://HOST:PORT)", setBoard},
    {"daily", nullptr, "play the day's challenge: the board's seed of the day, the same for all",
     [](CommandLine& line, const char*) { line.daily = true; }},
    {"board-top", nullptr, "print the day's board and the all-time board and end",
     [](CommandLine& line, const char*) { line.action = CommandLine::Action::boardTop; }},
    {"leave-board", nullptr, "leave the board: the player is deleted there and the key forgotten",
     [](CommandLine& line, const char*) { line.action = CommandLine::Action::leaveBoard; }},
    {"help", nullptr, "show this help and end",
     [](CommandLine& line, const char*) { line.action = CommandLine::Action::help; }},
    {"version", nullptr, "show the version and end",
     [](CommandLine& line, const char*) { line.action = CommandLine::Action::version; }},
};
// Bounds the codes that stand for rows. With 17 rows they run from 256 to 272; --scale, at index
// 1, is 257.
constexpr int kOptionCount = static_cast<int>(std::size(kOptions));
// getopt_long reports row i as kFirstCode + i: codes of their own, clear of
// the characters of short options and of 0, its code for "unknown".
constexpr int kFirstCode = 256;

// "--name" of the argument getopt_long just refused, without any "=value".
std::string refusedOption(const char* argument) {
  // "--mute=1" gives "--mute". Without an equals sign find returns npos, and substr then keeps the
  // whole text.
  const std::string_view text = argument;
  return std::string(text.substr(0, text.find('=')));
}

}  // namespace

// Options take effect from left to right, so a repeated one overrides its earlier value, and of
// --help and --version the later wins. The first error ends the reading, even after --help; what
// earlier options stored stays in the returned line.
CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  std::vector<option> longOptions;
  for (int i = 0; i < kOptionCount; ++i)
    longOptions.push_back({kOptions[i].name, kOptions[i].value ? required_argument : no_argument,
                           nullptr, kFirstCode + i});
  // getopt_long finds the end of the table by this row of zeros.
  longOptions.push_back({nullptr, 0, nullptr, 0});

  // getopt_long reorders the arguments it reads, so it gets copies.
  std::vector<std::string> copies = {"vendra"};
  copies.insert(copies.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `copies`, so that vector must be complete before this
  // loop and must not grow afterwards.
  for (std::string& copy : copies) argv.push_back(copy.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());

  CommandLine line;
  opterr = 0;  // the messages are ours
  optind = 0;  // a fresh start, also for a second command line in one process
  for (;;) {
    // The leading colon makes a missing value come back as ':' instead of '?', which lets the two
    // be told apart below. No short options are listed, so a single-dash letter is unknown.
    const int found = getopt_long(argc, argv.data(), ":", longOptions.data(), nullptr);
    if (found == -1) break;
    if (found >= kFirstCode && found < kFirstCode + kOptionCount) {
      kOptions[found - kFirstCode].apply(line, optarg);
      if (line.action == CommandLine::Action::error) return line;
      continue;
    }
    line.action = CommandLine::Action::error;
    const std::string option = refusedOption(argv[optind - 1]);
    // For a value given to an option that takes none, optopt holds that row's code: "--mute=1"
    // leaves 260. For an unknown long name it is 0, which falls outside the range.
    if (found == ':')
      line.error = "option '" + option + "' needs a value";
    else if (optopt >= kFirstCode && optopt < kFirstCode + kOptionCount)
      line.error = "option '" + option + "' takes no value";
    else if (option.starts_with("--"))
      line.error = "unknown option '" + option + "'";
    else
      line.error = "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
    return line;
  }
  // What is left once the options are read is a plain argument, and the program takes none. Only
  // the first is named.
  if (optind < argc) {
    line.action = CommandLine::Action::error;
    line.error = "unexpected argument '" + std::string(argv[optind]) + "'";
  } else if (line.watch && (line.replayFile || line.recordFile)) {
    // Checked after the loop because --watch may stand before or after the other two. At most one
    // of those is set by now, as giving both has already returned an error.
    line.action = CommandLine::Action::error;
    line.error = line.replayFile ? "--watch: one game is played back at a time (--replay was given)"
                                 : "--watch: a replay is not recorded again (--record was given)";
  }
  return line;
}

std::string usageLine() {
  std::string usage = "Usage: vendra";
  for (const OptionRow& row : kOptions) {
    usage += std::string(" [--") + row.name;
    if (row.value) usage += std::string(" ") + row.value;
    usage += "]";
  }
  return usage;
}

std::string helpText() {
  std::string text =
      usageLine() +
      "\n"
      "Vendra: fly a ground-attack plane and destroy every gun, oil tank and crate.\n"
      "\n"
      "Options:\n";
  for (const OptionRow& row : kOptions) {
    // The help starts at column 18 with at least two spaces before it, so up to 16 characters fit
    // on the left. "  --fullscreen" has 14 and is padded; "  --scale-mode MODE" has 19, so its
    // help goes on the next line.
    std::string left = std::string("  --") + row.name;
    if (row.value) left += std::string(" ") + row.value;
    // The help in a column of its own; after a long option, on the next line.
    constexpr std::size_t kColumn = 18;
    if (left.size() + 2 > kColumn)
      left += "\n" + std::string(kColumn, ' ');
    else
      left.resize(kColumn, ' ');
    text += left + row.help + "\n";
  }
  // The keys are fixed text, not built from a table, so a change to the default keys has to be
  // made here by hand.
  text +=
      "\n"
      "Keys:\n"
      "  Space           fire a shot (1 point)\n"
      "  Ctrl, X         drop the bomb (5 points)\n"
      "  Up, Down        turn the nose\n"
      "  Left, Right     slow down, speed up\n"
      "  P, Pause        the pause menu (a pad's Start too): Resume, Restart, Options,\n"
      "                  Quit to menu\n"
      "  Escape          the pause menu in play, the options on the menu; ends a replay\n"
      "                  (--replay), which no other key reaches\n"
      "  F11, Alt+Enter  switch between fullscreen and the window\n"
      "  M               turn sound off and on\n"
      "The keys and pad buttons of each action are the player's to choose (Options,\n"
      "Controls). Settings are kept in $XDG_CONFIG_HOME/vendra/settings.ini (else\n"
      "~/.config/vendra/settings.ini); the options above hold for one run and are\n"
      "not kept.\n";
  return text;
}

std::string versionText() {
  return "vendra " + programVersion();
}

std::string programVersion() {
  return VENDRA_VERSION;
}

}  // namespace vendra::host
