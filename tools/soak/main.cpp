// vendra-soak: one game driven for many ticks by a biased random player,
// the state checked after every input and every tick; built with the
// sanitizers, it also catches any memory fault or undefined behaviour.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include "bot/bot.h"
#include "session/last_resort.h"
#include "game/game.h"
#include "pictures/picture_folder.h"
#include "session/session.h"
#include "soak/driver.h"

namespace {

using vendra::soak::Tally;

// Exit codes.
constexpr int kSound = 0;        // every check held
constexpr int kUnsound = 1;      // a check failed: the message says which, and how to repeat it
constexpr int kBadCommand = 2;   // a malformed command line
constexpr int kStartFailed = 3;  // the game could not start (a picture)
constexpr int kInternal = 4;     // anything else, such as running out of memory

constexpr const char* kUsage = "usage: vendra-soak [--ticks N] [--seed N] [--data DIR]";

int fail(int code, const std::string& message) {
  std::fprintf(stderr, "vendra-soak: %s\n", message.c_str());
  return code;
}

// The defaults here are what a run uses for any option left off the command line.
struct Options {
  std::uint64_t ticks = 1'000'000;
  std::uint32_t seed = 1;
  std::string dataDir = "Data";
};

// Parses the whole of text as a T. from_chars skips no spaces and accepts no plus sign, nor a
// minus sign for the unsigned types used here.
template <class T>
T number(const std::string& option, const std::string& text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Each test stops a different input: "12x" parses as 12 but ends before the x, and --seed
  // 4294967296 sets an error because it does not fit 32 bits.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    throw std::invalid_argument(option + " takes a whole number, not \"" + text + "\"");
  return value;
}

// Options come in name and value pairs, in any order; a repeated option keeps its last value.
Options readOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // The pair is checked before the name is looked up, so a lone last argument gets the same
    // message whether it is misspelt or lacks its value.
    if (i + 1 >= argc) throw std::invalid_argument("unknown option or missing value: " + arg);
    const std::string value = argv[++i];
    if (arg == "--ticks")
      options.ticks = number<std::uint64_t>(arg, value);
    else if (arg == "--seed")
      options.seed = number<std::uint32_t>(arg, value);
    else if (arg == "--data")
      options.dataDir = value;
    else
      throw std::invalid_argument("unknown option " + arg);
  }
  return options;
}

// The casts match %llu, since std::uint64_t may be unsigned long on some platforms.
void report(const Options& options, const Tally& t, double seconds) {
  std::printf("vendra-soak: %llu ticks from seed %u in %.0f s, every check held\n",
              static_cast<unsigned long long>(t.ticks), options.seed, seconds);
  std::printf("ticks per screen: menu %llu, level intro %llu, play %llu, game over %llu\n",
              static_cast<unsigned long long>(t.ticksPerScreen[vendra::gsMenu]),
              static_cast<unsigned long long>(t.ticksPerScreen[vendra::gsLevelIntro]),
              static_cast<unsigned long long>(t.ticksPerScreen[vendra::gsPlaying]),
              static_cast<unsigned long long>(t.ticksPerScreen[vendra::gsGameOver]));
  std::printf("games: %llu started, %llu game overs, %llu exits (each followed by a fresh game)\n",
              static_cast<unsigned long long>(t.games),
              static_cast<unsigned long long>(t.gameOvers),
              static_cast<unsigned long long>(t.exits));
  std::printf("levels: %llu completed, highest reached %d; games ended by level:",
              static_cast<unsigned long long>(t.levelsCompleted), t.highestLevel);
  // The map iterates in ascending level order, giving text such as " 1: 40 2: 7"; with no finished
  // games the line ends at its colon.
  for (const auto& [level, games] : t.gamesByHighestLevel)
    std::printf(" %d: %llu", level, static_cast<unsigned long long>(games));
  std::printf("\ninputs: %llu key-downs, %llu key-ups, %llu pointer moves, %llu clicks\n",
              static_cast<unsigned long long>(t.keyDowns),
              static_cast<unsigned long long>(t.keyUps), static_cast<unsigned long long>(t.moves),
              static_cast<unsigned long long>(t.clicks));
  std::printf(
      "play: %llu shots, %llu bombs, %llu targets destroyed, %llu hits and top-edge ticks\n",
      static_cast<unsigned long long>(t.shots), static_cast<unsigned long long>(t.bombs),
      static_cast<unsigned long long>(t.targetsDestroyed),
      static_cast<unsigned long long>(t.hitsTaken));
}

int run(int argc, char** argv) {
  // Help is recognised only as the sole argument, and before readOptions, which would reject it
  // for having no value.
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::printf("%s\n", kUsage);
    return kSound;
  }
  Options options;
  try {
    options = readOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    return fail(kBadCommand, std::string(e.what()) + " (" + kUsage + ")");
  }

  // The player's and every game's generators come from the one seed, so a
  // run repeats exactly.
  std::mt19937 seeds(options.seed);
  // The first draw goes to the player and each new game takes the next one, so an extra draw
  // anywhere would change every game after it.
  vendra::bot::Bot player(static_cast<std::uint32_t>(seeds()));
  Tally tally;
  std::unique_ptr<vendra::Session> session;
  const auto loader = vendra::pictureFolder(options.dataDir);
  const auto start = std::chrono::steady_clock::now();
  try {
    while (tally.ticks < options.ticks) {
      // True on the first pass, when there is no session yet, and again whenever the last one has
      // closed; only the second case counts as an exit.
      if (!session || session->closed()) {
        if (session) ++tally.exits;
        auto game = std::make_unique<vendra::Game>();
        try {
          // The inner try turns any standard exception from starting up into kStartFailed, before
          // the outer handler can see it.
          game->FormCreate(static_cast<std::uint32_t>(seeds()), loader);
        } catch (const std::exception& e) {
          return fail(kStartFailed, std::string("the game cannot start: ") + e.what());
        }
        // The game's errors pass through: the soak stops at the first.
        session = std::make_unique<vendra::Session>(std::move(game));
        player.newGame();
      }
      // The driver holds only references, so making one per pass keeps it from outliving a session
      // that is later replaced.
      vendra::soak::Driver driver(*session, tally);
      // Checks the opening state before any input has touched it.
      if (tally.ticks == 0) driver.checkBounds();
      // The player reads the game but acts through the callback, so its inputs reach the session
      // by way of the driver's checks.
      player.act(session->game(), [&driver](const vendra::Input& input) { driver.input(input); });
      // An input may close the session. The next pass then builds a new game, and no tick is run
      // on the closed one.
      if (session->closed()) continue;
      driver.tick();
      if (session->game().GameState == vendra::gsMenu && tally.levelThisGame != 0)
        tally.levelThisGame = 0;
      // Progress goes to stderr, which leaves stdout to the final report.
      if (tally.ticks % 100'000 == 0)
        std::fprintf(stderr, "vendra-soak: %llu ticks, highest level %d\n",
                     static_cast<unsigned long long>(tally.ticks), tally.highestLevel);
    }
  } catch (const vendra::soak::Unsound& e) {
    // The loop runs only while the count is below --ticks, so a failure in the inputs after tick
    // 500 needs --ticks 501 to be reached again.
    return fail(kUnsound, "after tick " + std::to_string(tally.ticks) + ": " + e.what() +
                              " (repeat with --seed " + std::to_string(options.seed) + " --ticks " +
                              std::to_string(tally.ticks + 1) + ")");
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report(options, tally, seconds);
  return kSound;
}

}  // namespace

int main(int argc, char** argv) {
  // Exceptions that run leaves uncaught, such as std::bad_alloc while a session is built, pass out
  // to runToTheEnd, which is given kInternal.
  return vendra::runToTheEnd("vendra-soak", kInternal, [&] { return run(argc, argv); });
}
