// vendra-autoplay: the bot plays one game until a goal ("level=2")
// and the session is recorded as a replay file; this is how the recorded
// games under tests/replays/ are made. It also finds the seed that reaches a
// goal soonest, and turns a replay written by hand into one with its
// checksums.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "bot/bot.h"
#include "session/last_resort.h"
#include "game/game.h"
#include "pictures/picture_folder.h"
#include "replay/replay.h"
#include "session/session.h"
#include "soak/driver.h"
#include "soak/goal.h"

namespace {

using vendra::Game;
using vendra::soak::Goal;

// Exit codes.
constexpr int kDone = 0;
constexpr int kNotReached = 1;   // the goal was not reached, or a soak check failed
constexpr int kBadCommand = 2;   // a malformed command line, or a bad file to stamp
constexpr int kStartFailed = 3;  // the game could not start, or the file cannot be written
constexpr int kInternal = 4;     // anything else, such as running out of memory

constexpr const char* kUsage =
    "usage: vendra-autoplay [--data DIR] [--seed N] [--until GOAL] [--ticks N] --out FILE\n"
    "       vendra-autoplay [--data DIR] --search FIRST-LAST --until GOAL [--ticks N]\n"
    "       vendra-autoplay [--data DIR] --stamp FILE --out FILE";

constexpr std::uint64_t kDefaultTicks = 200'000;

// The game cannot start, or a file cannot be written.
class ToolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "vendra-autoplay: %s\n", message.c_str());
  return code;
}

struct Options {
  std::string dataDir = "Data";
  std::uint32_t seed = 1;
  std::optional<Goal> goal;
  std::optional<std::uint64_t> ticks;
  std::string out;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> search;
  std::string stamp;
};

template <class T>
T number(const std::string& option, std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    throw std::invalid_argument(option + " takes a whole number from 0 to " +
                                std::to_string(std::numeric_limits<T>::max()) + ", not \"" +
                                std::string(text) + "\"");
  return value;
}

std::pair<std::uint32_t, std::uint32_t> seedRange(const std::string& text) {
  const auto dash = text.find('-');
  if (dash == std::string::npos)
    throw std::invalid_argument("--search takes seeds as FIRST-LAST, not \"" + text + "\"");
  const auto first = number<std::uint32_t>("--search", std::string_view(text).substr(0, dash));
  const auto last = number<std::uint32_t>("--search", std::string_view(text).substr(dash + 1));
  if (last < first) throw std::invalid_argument("--search " + text + ": the range goes down");
  return {first, last};
}

Options readOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument("unknown option or missing value: " + arg);
    const std::string value = argv[++i];
    if (arg == "--data")
      options.dataDir = value;
    else if (arg == "--seed")
      options.seed = number<std::uint32_t>(arg, value);
    else if (arg == "--until")
      options.goal = vendra::soak::parseGoal(value);
    else if (arg == "--ticks")
      options.ticks = number<std::uint64_t>(arg, value);
    else if (arg == "--out")
      options.out = value;
    else if (arg == "--search")
      options.search = seedRange(value);
    else if (arg == "--stamp")
      options.stamp = value;
    else
      throw std::invalid_argument("unknown option " + arg);
  }
  if (!options.stamp.empty()) {
    if (options.goal || options.ticks || options.search)
      throw std::invalid_argument("--stamp takes no --until, --ticks or --search");
    if (options.out.empty()) throw std::invalid_argument("--stamp needs --out");
  } else if (options.search) {
    if (!options.goal) throw std::invalid_argument("--search needs --until");
    if (!options.out.empty()) throw std::invalid_argument("--search records nothing: no --out");
  } else if (options.out.empty()) {
    throw std::invalid_argument("no --out file");
  }
  if (options.ticks && *options.ticks > vendra::replay::kMaxTick)
    throw std::invalid_argument("--ticks is at most " + std::to_string(vendra::replay::kMaxTick) +
                                ", the longest replay");
  return options;
}

struct Outcome {
  bool reached = false;  // the goal, or the ticks asked for
  std::uint64_t ticks = 0;
  std::string why;  // when not reached
};

// The bot plays the session's game from its start until the goal, or for
// `maxTicks` ticks when there is none. Throws vendra::soak::Unsound.
Outcome autoplay(vendra::Session& session, std::uint32_t seed, const std::optional<Goal>& goal,
                 std::uint64_t maxTicks) {
  vendra::soak::Tally tally;
  vendra::soak::Driver driver(session, tally);
  vendra::bot::Bot bot(seed);
  const Game& game = session.game();
  driver.checkBounds();
  const auto verdict = [&]() -> std::optional<Outcome> {
    if (goal && vendra::soak::reached(game, *goal)) return Outcome{true, tally.ticks, {}};
    if (goal && vendra::soak::missed(game, *goal))
      return Outcome{false, tally.ticks,
                     game.Closed ? "the player clicked Exit" : "the game went past the goal"};
    if (game.Closed) return Outcome{!goal, tally.ticks, "the player clicked Exit"};
    if (tally.ticks >= maxTicks)
      return Outcome{!goal, tally.ticks, "not within " + std::to_string(maxTicks) + " ticks"};
    return std::nullopt;
  };
  for (;;) {
    if (auto done = verdict()) return *done;
    bot.act(game, [&driver](const vendra::Input& input) { driver.input(input); });
    if (auto done = verdict()) return *done;
    driver.tick();
  }
}

// A session on a fresh game from `seed`; the game's errors pass through.
std::unique_ptr<vendra::Session> startSession(std::uint32_t seed,
                                              const vendra::PictureLoader& loader) {
  auto game = std::make_unique<Game>();
  try {
    game->FormCreate(seed, loader);
  } catch (const std::exception& e) {
    throw ToolError(std::string("the game cannot start: ") + e.what());
  }
  return std::make_unique<vendra::Session>(std::move(game));
}

// Writes the whole file beside its place and renames it there, so that a
// failed write leaves an older file as it was.
void writeFile(const std::string& file, const std::string& text) {
  const std::string part = file + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(part, ignored);
      throw ToolError("cannot write " + part);
    }
  }
  std::error_code error;
  std::filesystem::rename(part, file, error);
  if (error) throw ToolError("cannot rename " + part + " to " + file + ": " + error.message());
}

// The recorder's text with a comment after the three header lines, kept to
// one line of printable text within the longest line a replay may have.
std::string withComment(const std::string& text, std::string comment) {
  std::size_t at = 0;
  for (int line = 0; line < 3 && at != std::string::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return text;
  comment = "# " + comment;
  comment.resize(std::min(comment.size(), vendra::replay::kMaxLineLength));
  for (char& c : comment)
    if (c < ' ' || c > '~') c = '?';
  return text.substr(0, at) + comment + "\n" + text.substr(at);
}

int record(const Options& options) {
  const auto session = startSession(options.seed, vendra::pictureFolder(options.dataDir));
  session->record(VENDRA_VERSION, options.seed);
  const Outcome outcome =
      autoplay(*session, options.seed, options.goal, options.ticks.value_or(kDefaultTicks));
  if (!outcome.reached)
    return fail(kNotReached, "seed " + std::to_string(options.seed) + " does not reach " +
                                 vendra::soak::goalName(*options.goal) + ": " + outcome.why);
  session->finishRecording();
  std::string how = "vendra-autoplay --seed " + std::to_string(options.seed);
  if (options.goal) how += " --until " + vendra::soak::goalName(*options.goal);
  if (options.ticks) how += " --ticks " + std::to_string(*options.ticks);
  writeFile(options.out, withComment(session->takeRecorded(), "recorded by " + how));
  std::printf("vendra-autoplay: %s: %llu ticks from seed %u\n", options.out.c_str(),
              static_cast<unsigned long long>(session->ticks()), options.seed);
  return kDone;
}

int search(const Options& options) {
  const auto loader = vendra::pictureFolder(options.dataDir);
  const std::uint64_t maxTicks = options.ticks.value_or(kDefaultTicks);
  std::optional<std::pair<std::uint32_t, std::uint64_t>> best;  // seed, ticks
  const auto [first, last] = *options.search;
  for (std::uint64_t seed = first; seed <= last; ++seed) {
    const auto session = startSession(static_cast<std::uint32_t>(seed), loader);
    // A shorter recording than the best one so far is all that is wanted.
    const Outcome outcome = autoplay(*session, static_cast<std::uint32_t>(seed), options.goal,
                                     best ? best->second : maxTicks);
    if (!outcome.reached) continue;
    if (!best || outcome.ticks < best->second)
      best = {static_cast<std::uint32_t>(seed), outcome.ticks};
  }
  const std::string goal = vendra::soak::goalName(*options.goal);
  if (!best)
    return fail(kNotReached, "no seed from " + std::to_string(first) + " to " +
                                 std::to_string(last) + " reaches " + goal + " within " +
                                 std::to_string(maxTicks) + " ticks");
  std::printf("seed %u reaches %s soonest: after %llu ticks\n", best->first, goal.c_str(),
              static_cast<unsigned long long>(best->second));
  return kDone;
}

// Plays a replay's inputs onto a fresh game through a recording session, so
// that the file comes out with the checksums of this game: a replay written
// by hand needs no check lines, and the values of any it has are not read.
// The session ends at the file's end line, or its last line, or where the
// game closes.
int stamp(const Options& options) {
  vendra::replay::Replay events;
  try {
    events = vendra::replay::readReplayFile(options.stamp);
  } catch (const vendra::replay::ReplayError& e) {
    return fail(kBadCommand, e.what());
  }
  const auto session = startSession(events.seed, vendra::pictureFolder(options.dataDir));
  session->record(VENDRA_VERSION, events.seed);
  const auto runUntil = [&](std::uint32_t tick) {
    while (session->ticks() < tick && !session->closed()) session->tick();
  };
  for (const vendra::replay::Line& line : events.lines) {
    runUntil(line.tick);
    if (session->closed()) break;
    if (line.kind == vendra::replay::Line::Kind::input) session->input(line.input);
  }
  if (events.endTick) runUntil(*events.endTick);
  session->finishRecording();
  writeFile(options.out, withComment(session->takeRecorded(),
                                     "stamped by vendra-autoplay --stamp " + options.stamp));
  std::printf("vendra-autoplay: %s: %llu ticks from seed %u\n", options.out.c_str(),
              static_cast<unsigned long long>(session->ticks()), events.seed);
  return kDone;
}

int run(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s\n", kUsage);
    return kDone;
  }
  Options options;
  try {
    options = readOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    return fail(kBadCommand, std::string(e.what()) + " (see vendra-autoplay --help)");
  }
  try {
    if (!options.stamp.empty()) return stamp(options);
    if (options.search) return search(options);
    return record(options);
  } catch (const vendra::soak::Unsound& e) {
    return fail(kNotReached, std::string("a soak check failed: ") + e.what());
  } catch (const ToolError& e) {
    return fail(kStartFailed, e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  return vendra::runToTheEnd("vendra-autoplay", kInternal, [&] { return run(argc, argv); });
}
