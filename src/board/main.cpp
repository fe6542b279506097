// vendra-board: the score server that takes games only as replays and
// checks each with the game's own core. `serve` runs it; the other
// commands are the operator's.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/server.h"
#include "game/game.h"
#include "pictures/data_folder.h"
#include "pictures/picture_folder.h"
#include "session/last_resort.h"

namespace {

using namespace vendra::board;

// Reads the command line, builds the board over a pool of database connections, then serves or
// runs one operator command. run answers --help and --version itself; otherwise readCommand fills
// a Command whose parts go to the pool, the board's rules and the server's options. A bad command
// line ends with status 2 and a database fault with status 1. The board is prepared before any
// command uses it, and serve also starts a game once before it listens. The help below is a raw
// string, printed with its line breaks as they stand.
constexpr const char* kUsage =
    R"(usage: vendra-board serve [--listen ADDRESS:PORT] [--database URL] [--web DIR]
                          [--play-time-factor F] [--data DIR] [OPTION VALUE]...
       vendra-board hide-name [--database URL] GAME
       vendra-board remove-game [--database URL] GAME
       vendra-board recheck-all [--database URL] [--data DIR]
       vendra-board flagged [--database URL]
       vendra-board --version | --help

The database is sqlite:FILE (default sqlite:vendra-board.db, made on first
start) or postgresql://USER@HOST/NAME. serve listens on 127.0.0.1:8470 unless
told otherwise. Its further options (defaults in brackets):
  --max-body BYTES         largest replay file taken [4194304]
  --request-timeout S      a whole request must arrive within S seconds [10]
  --idle-timeout S         a kept-alive connection idle S seconds is closed [30]
  --checkers N             checks run at once [one a core]
  --check-queue N          checks waiting or running before "busy" [64]
  --check-wait-ms MS       an answer waits this long for its check, else 202 [3000]
  --claim-timeout S        a check left by a stopped server is taken again after S s [30]
  --rate-limit N           requests a minute from one address [120]
  --player-rate-limit N    sessions and games a minute from one player [30]
  --trusted-proxy ADDRESS  X-Forwarded-For is believed from this address only
  --max-connections N      open connections at once [1024]
  --tick-budget N          most ticks a check replays [1000000, also the most]
)";

// The exit status for a command line that cannot be used, apart from 1 for a failure while
// running.
constexpr int kBadCommand = 2;

// The command line once read. The members' initial values are the defaults, and readCommand
// overwrites just what was given.
struct Command {
  std::string name;
  std::string database = "sqlite:vendra-board.db";
  // Empty unless --data was given; run then looks for the folder itself.
  std::optional<std::string> data;
  std::vector<std::string> positional;
  ServerOptions server;
  Rules rules;
};

// Takes the whole text or throws: "12x", " 12" and "+12" are refused, and so is a value out of T's
// range, such as 70000 for a port or -1 for an unsigned type.
template <class T>
T number(const std::string& option, const std::string& text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    throw std::invalid_argument(option + " takes a number, not \"" + text + "\"");
  return value;
}

// Needs argv[1], which run checks first. The command's name is not tested here, but it decides
// which options are known: apart from --database and --data, they belong to serve.
Command readCommand(int argc, char** argv) {
  Command c;
  c.name = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // What does not start with two dashes is positional; run and gameArgument check how many there
    // may be.
    if (!arg.starts_with("--")) {
      c.positional.push_back(arg);
      continue;
    }
    // Every option takes a value, and the next argument is taken as that value whatever it looks
    // like.
    if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
    const std::string value = argv[++i];
    const bool serving = c.name == "serve";
    if (arg == "--database") {
      c.database = value;
    } else if (arg == "--data") {
      c.data = value;
    } else if (serving && arg == "--listen") {
      // The last colon parts the port from the address, because an IPv6 address has colons of its
      // own.
      const auto colon = value.rfind(':');
      if (colon == std::string::npos) throw std::invalid_argument("--listen takes ADDRESS:PORT");
      c.server.address = value.substr(0, colon);
      // An IPv6 address is written in brackets: [::1]:8470.
      if (c.server.address.size() > 2 && c.server.address.front() == '[' &&
          c.server.address.back() == ']')
        c.server.address = c.server.address.substr(1, c.server.address.size() - 2);
      // An empty port, as in "HOST:", fails in number. Whether the address is a valid one is found
      // out when the server starts.
      c.server.port = number<unsigned short>(arg, value.substr(colon + 1));
    } else if (serving && arg == "--web") {
      c.server.web = value;
    } else if (serving && arg == "--play-time-factor") {
      char* end = nullptr;
      c.rules.playTimeFactor = std::strtod(value.c_str(), &end);
      // Written as !(x >= 0) so that "nan", which strtod accepts, is refused along with negative
      // numbers. *end is non-zero when something follows the number.
      if (value.empty() || *end || !(c.rules.playTimeFactor >= 0) || c.rules.playTimeFactor > 100)
        throw std::invalid_argument("--play-time-factor takes a number from 0 to 100");
    } else if (serving && arg == "--max-body") {
      c.server.maxBody = number<std::size_t>(arg, value);
      // The HTTP limit and the board's own limit on a replay move together; otherwise a body that
      // one lets in could be refused by the other.
      c.rules.maxReplayBytes = c.server.maxBody;
    } else if (serving && arg == "--request-timeout") {
      c.server.requestSeconds = number<int>(arg, value);
    } else if (serving && arg == "--idle-timeout") {
      c.server.idleSeconds = number<int>(arg, value);
    } else if (serving && arg == "--checkers") {
      // A value of 0 or less makes the server start one checker a core.
      c.server.checkers = number<int>(arg, value);
    } else if (serving && arg == "--check-queue") {
      c.server.checkQueue = number<std::size_t>(arg, value);
    } else if (serving && arg == "--check-wait-ms") {
      c.server.checkWaitMs = number<int>(arg, value);
    } else if (serving && arg == "--claim-timeout") {
      // Given in seconds, kept in milliseconds: 30 becomes 30000.
      c.rules.claimTimeoutMs = number<std::int64_t>(arg, value) * 1000;
    } else if (serving && arg == "--rate-limit") {
      c.server.addressRatePerMinute = number<int>(arg, value);
    } else if (serving && arg == "--player-rate-limit") {
      c.server.playerRatePerMinute = number<int>(arg, value);
    } else if (serving && arg == "--trusted-proxy") {
      c.server.trustedProxy = value;
    } else if (serving && arg == "--max-connections") {
      c.server.maxConnections = number<std::size_t>(arg, value);
    } else if (serving && arg == "--tick-budget") {
      c.rules.tickBudget = number<std::uint64_t>(arg, value);
      // The budget can be lowered but not raised above kTickBudget.
      if (c.rules.tickBudget > kTickBudget)
        throw std::invalid_argument("--tick-budget is at most " + std::to_string(kTickBudget));
    } else {
      throw std::invalid_argument("unknown option " + arg + " for " + c.name);
    }
  }
  return c;
}

// Called after the board is prepared, so its exceptions are caught by run's second try block,
// which also ends with kBadCommand.
std::int64_t gameArgument(const Command& c) {
  if (c.positional.size() != 1) throw std::invalid_argument(c.name + " takes one GAME");
  return number<std::int64_t>("GAME", c.positional[0]);
}

int run(int argc, char** argv) {
  // Holds only when it is the sole argument, and needs neither a database nor the data folder.
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (argc == 2 && !std::strcmp(argv[1], "--version")) {
    std::printf("vendra-board %s\n", VENDRA_VERSION);
    return 0;
  }
  Command c;
  std::optional<DatabaseUrl> url;
  // Everything in this block depends on the command line alone, so any exception means a bad
  // command and points to the help.
  try {
    if (argc < 2) throw std::invalid_argument("no command");
    c = readCommand(argc, argv);
    static const std::vector<std::string> kCommands{"serve", "hide-name", "remove-game",
                                                    "recheck-all", "flagged"};
    if (std::find(kCommands.begin(), kCommands.end(), c.name) == kCommands.end())
      throw std::invalid_argument("unknown command " + c.name);
    // The other two commands need one positional argument, which gameArgument checks.
    if ((c.name == "serve" || c.name == "recheck-all" || c.name == "flagged") &&
        !c.positional.empty())
      throw std::invalid_argument(c.name + " takes no " + c.positional[0]);
    // Parsed here, before anything is opened, so that a malformed URL is reported as a bad
    // command.
    url = DatabaseUrl::parse(c.database);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vendra-board: %s (see vendra-board --help)\n", e.what());
    return kBadCommand;
  }
  const std::string dataDir =
      c.data ? *c.data : vendra::findDataFolder(vendra::programFolder()).string();
  // Made for every command, though only serve and recheck-all use it.
  const vendra::PictureLoader pictures = vendra::pictureFolder(dataDir);
  // A connection for each handler and checker thread, and one to spare.
  Pool pool(*url, url->engine == Engine::sqlite ? 64 : 32);
  Board board(pool, c.rules, VENDRA_VERSION);
  try {
    // Comes before every command, the operator's included, so each finds the database ready.
    board.prepare();
    if (c.name == "serve") {
      // The game starts once here, so that a missing picture is told at start.
      try {
        // This game lives only inside the try block and is gone before serving starts.
        vendra::Game game;
        game.FormCreate(1, pictures);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "vendra-board: the game cannot start: %s\n", e.what());
        return 1;
      }
      return serve(board, c.server, pictures);
    }
    if (c.name == "hide-name") return board.hideName(gameArgument(c));
    if (c.name == "remove-game") return board.removeGame(gameArgument(c));
    if (c.name == "flagged") return board.listFlagged();
    return board.recheckAll(pictures);
  } catch (const std::invalid_argument& e) {
    // Mostly a bad GAME argument. Exceptions other than this and DbError pass on to runToTheEnd in
    // main.
    std::fprintf(stderr, "vendra-board: %s\n", e.what());
    return kBadCommand;
  } catch (const DbError& e) {
    std::fprintf(stderr, "vendra-board: database: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return vendra::runToTheEnd("vendra-board", 4, [&] { return run(argc, argv); });
}
