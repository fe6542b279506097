// vendra-board's figures: games checked a second on one core (a ten-minute
// bot game, the board's whole check), the boards' queries with a million
// games stored, and the database's size for a thousand stored games; on
// SQLite, and on PostgreSQL when VENDRA_BOARD_BENCH_POSTGRESQL names an
// empty database (bench/board_bench.sh starts one).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "board/board.h"
#include "board/crypto.h"
#include "board/verify.h"
#include "bot/bot.h"
#include "game/game.h"
#include "keep/check.h"
#include "pictures/picture_folder.h"
#include "session/session.h"
#include "support/test_support.h"

namespace {

using namespace vendra;

// The one seed starts the game, is handed to the recording and drives the bot, so the bot's ten
// minutes come out the same in every run.
constexpr std::uint32_t kSeed = 42;
constexpr std::uint32_t kPlayTicks = 40'000;  // ten minutes at 15 ms a tick
constexpr std::int64_t kMillion = 1'000'000;
// Player ids run from 1 to this number, and the next id is the player whose one game is last. The
// games' SQL in stored() writes the 1000 out as x % 1000 + 1, so the two must change together.
constexpr int kPlayers = 1000;

// The static cache outlives the loaders taken from it, and recording and checking share it.
PictureLoader pictures() {
  static keep::PictureCache cache(pictureFolder(testing::dataDir()));
  return cache.loader();
}

// The bot plays ten minutes, then the nose goes down to the ground: a game
// over, and the end line a second after it, as a kept file has it.
std::string tenMinuteGame() {
  auto game = std::make_unique<Game>();
  game->FormCreate(kSeed, pictures());
  // The session takes the game over, so from here on it is reached through session.game().
  Session session(std::move(game), [](const std::string&) {});
  session.record(VENDRA_VERSION, kSeed);
  bot::Bot bot(kSeed, false);
  while (session.ticks() < kPlayTicks) {
    bot.act(session.game(), [&session](const Input& input) { session.input(input); });
    session.tick();
  }
  // Releases keys the bot may still be holding, so that none of them steers the game that follows.
  for (int key : {32, 17, 37, 38, 39, 40}) session.input(Input::keyUp(key));
  // Back to the menu, Start, and the nose down until the crash.
  keep::GameWatch watch;
  bool over = false;
  // The limit is 20,000 ticks, five minutes at 15 ms, so a game that never ends cannot hang the
  // benchmark. The screen is read once, before the tick's inputs: a click leaves game over on
  // multiples of 50, and Start is clicked 25 ticks off that beat. The mouse moves first because
  // the click carries no position.
  for (int i = 0; !over && i < 20'000; ++i) {
    const std::int32_t screen = session.game().GameState;
    if (screen == gsGameOver && i % 50 == 0) session.input(Input::click());
    if (screen == gsMenu && i % 50 == 25) {
      session.input(Input::mouseMove(79, 563));
      session.input(Input::click());
    }
    // Pressed at 0 and released at 45 of every 200 ticks, so the key is down for 675 ms in three
    // seconds. The release does not look at the screen, so a key pressed just before the crash
    // still comes up.
    if (screen == gsPlaying && i % 200 == 0) session.input(Input::keyDown(40));
    if (i % 200 == 45) session.input(Input::keyUp(40));
    session.tick();
    // Observed after the tick, so that the watch sees the events and the state this tick left.
    over = watch.observe(static_cast<std::uint32_t>(session.ticks()), session.events(),
                         session.game().state()) == keep::GameWatch::Change::ended;
  }
  // 66 ticks of 15 ms are 990 ms, the second that passes before the end line.
  for (int i = 0; i < 66; ++i) session.tick();
  session.finishRecording();
  return session.takeRecorded();
}

// Played on the first call and kept, so the check and the storage benchmark use the same text.
// Both call it before their timed loop.
const std::string& recorded() {
  static const std::string text = tenMinuteGame();
  return text;
}

void BM_BoardCheckTenMinuteGame(benchmark::State& state) {
  const std::string& text = recorded();
  const PictureLoader loader = pictures();
  std::string refused;
  for (auto _ : state) {
    const board::Verified v = board::verify(text, loader);
    // A refusal is remembered here and reported after the loop; without it, a file turned away
    // early would pass for a fast check.
    if (v.refusal) refused = v.refusal->reason;
    benchmark::DoNotOptimize(v.game.score);
  }
  if (!refused.empty()) state.SkipWithError(("the game was refused: " + refused).c_str());
  state.SetItemsProcessed(state.iterations());
  // kIsRate divides the count by the measured time: 50 games in 2 s show as 25.
  state.counters["games_per_s_one_core"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["file_bytes"] = static_cast<double>(text.size());
  state.counters["deflated_bytes"] = static_cast<double>(board::deflate(text).size());
}
BENCHMARK(BM_BoardCheckTenMinuteGame)->Unit(benchmark::kMillisecond);

// ---- storage ------------------------------------------------------------------

std::string sqliteFile() {
  // The random part of the name keeps two runs apart. The inner string is static so that the exit
  // handler, which captures nothing, can name it; being built before the handler is registered, it
  // is destroyed after the handler has run.
  static const std::string file = [] {
    static std::string made = (std::filesystem::temp_directory_path() /
                               ("vendra-board-bench-" + board::randomHex(4) + ".db"))
                                  .string();
    std::atexit([] {
      for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(made + end);
    });
    return made;
  }();
  return file;
}

// Pads the number to six digits: 7 gives bench-player-key-000007. A number of more than six digits
// would make the unsigned subtraction wrap round.
std::string playerKey(int p) {
  std::string n = std::to_string(p);
  return "bench-player-key-" + std::string(6 - n.size(), '0') + n;
}

// The board is built on the pool, so the pool is declared first and destroyed last.
struct Stored {
  std::unique_ptr<board::Pool> pool;
  std::unique_ptr<board::Board> board;
  std::string meKey;    // a player whose best is near the top
  std::string lastKey;  // one whose only game is last
};

// A million games by a thousand players, scores spread out; made once per
// engine by SQL on the database's side.
Stored& stored(board::Engine engine) {
  static std::unique_ptr<Stored> sqlite, pg;
  auto& slot = engine == board::Engine::sqlite ? sqlite : pg;
  if (slot) return *slot;
  slot = std::make_unique<Stored>();
  // std::string must not be given a null pointer, so a caller runs skipped() before asking for
  // PostgreSQL.
  const std::string url = engine == board::Engine::sqlite
                              ? "sqlite:" + sqliteFile()
                              : std::string(std::getenv("VENDRA_BOARD_BENCH_POSTGRESQL"));
  slot->pool = std::make_unique<board::Pool>(board::DatabaseUrl::parse(url), 4);
  slot->board = std::make_unique<board::Board>(*slot->pool, board::Rules{}, VENDRA_VERSION);
  slot->board->prepare();
  auto c = slot->pool->take();
  board::inTransaction(*c, [&] {
    for (int p = 1; p <= kPlayers; ++p) {
      c->query("INSERT INTO players (id, key_hash, name, created_ms) VALUES ($1, $2, $3, 0)",
               {std::int64_t{p}, board::sha256Hex(playerKey(p)), "Player " + std::to_string(p)});
      c->query(
          "INSERT INTO sessions (id, player_id, token_hash, seed, issued_ms) VALUES ($1, $1, "
          "'x', 1, 0)",
          {std::int64_t{p}});
    }
    // Both forms yield 1 to $1: the recursion adds one while x is below $1, so $1 itself is the
    // last row.
    const std::string numbers =
        engine == board::Engine::sqlite
            ? "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < $1) "
              "SELECT x FROM n"
            : "SELECT generate_series(1, $1::bigint) AS x";
    // Game 1 goes to player 2 and game 1000 to player 1, a thousand games a player. Game 26 scores
    // 205,894 % 200,003 = 5,891. Scores run from 0 to 200,002, each held by four or five games, so
    // ranks have ties to deal with.
    c->query(
        "INSERT INTO games (id, session_id, player_id, status, score, level, ticks, "
        "start_tick, end_tick, submitted_ms, date, replay_size) SELECT x, x % 1000 + 1, "
        "x % 1000 + 1, 'accepted', (x * 7919) % 200003, 1 + x % 9, 40000, 0, 40000, 0, "
        "'2027-01-01', 30000 FROM (" +
            numbers + ") AS numbers",
        {kMillion});
  });
  // A player whose one game is last of all: the dearest rank to count.
  c->query("INSERT INTO players (id, key_hash, name, created_ms) VALUES ($1, $2, 'Last', 0)",
           {std::int64_t{kPlayers + 1}, board::sha256Hex(playerKey(kPlayers + 1))});
  c->query(
      "INSERT INTO sessions (id, player_id, token_hash, seed, issued_ms) VALUES ($1, $1, "
      "'x', 1, 0)",
      {std::int64_t{kPlayers + 1}});
  // The other scores start at 0, so -100 puts this game below them all.
  c->query(
      "INSERT INTO games (id, session_id, player_id, status, score, level, ticks, start_tick, "
      "end_tick, submitted_ms, date, replay_size) VALUES ($1, $2, $2, 'accepted', -100, 1, "
      "600, 0, 600, 0, '2027-01-01', 3000)",
      {kMillion + 1, std::int64_t{kPlayers + 1}});
  // The games went in by plain SQL, so their scores are counted once the last row is in.
  board::countAllScores(*c);
  // Gives PostgreSQL's planner fresh statistics after the bulk load, before queries are timed.
  if (engine == board::Engine::postgresql) c->query("ANALYZE");
  slot->meKey = playerKey(500);
  slot->lastKey = playerKey(kPlayers + 1);
  return *slot;
}

board::Engine engineOf(const benchmark::State& state) {
  return state.range(0) == 0 ? board::Engine::sqlite : board::Engine::postgresql;
}

// When this returns true the run is already marked as skipped, and the caller must return before
// it touches stored().
bool skipped(benchmark::State& state) {
  if (engineOf(state) == board::Engine::postgresql &&
      !std::getenv("VENDRA_BOARD_BENCH_POSTGRESQL")) {
    state.SkipWithError("VENDRA_BOARD_BENCH_POSTGRESQL names no database");
    return true;
  }
  return false;
}

void BM_BoardTopOfAMillion(benchmark::State& state) {
  if (skipped(state)) return;
  // The first call for an engine builds the million games, so it stays outside the timed loop.
  Stored& s = stored(engineOf(state));
  for (auto _ : state) {
    const board::Answer a = s.board->board("all", 10, false, "");
    if (a.body["entries"].size() != 10) state.SkipWithError("not ten entries");
  }
}
BENCHMARK(BM_BoardTopOfAMillion)
    ->ArgName("postgresql")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

void BM_BoardAroundMeOfAMillion(benchmark::State& state) {
  if (skipped(state)) return;
  Stored& s = stored(engineOf(state));
  std::int64_t rank = 0;
  for (auto _ : state) {
    const board::Answer a = s.board->board("all", 10, true, state.range(1) ? s.lastKey : s.meKey);
    if (a.status != 200 || !a.body["me"].is_object()) {
      state.SkipWithError(("no rank: " + a.body.dump()).c_str());
      break;
    }
    // Reported as my_rank, which shows that the two players really sit at opposite ends of the
    // board.
    rank = a.body["me"]["rank"].get<std::int64_t>();
  }
  state.counters["my_rank"] = static_cast<double>(rank);
}
BENCHMARK(BM_BoardAroundMeOfAMillion)
    ->ArgNames({"postgresql", "last"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// What a thousand games take, each stored with a ten-minute file (deflated)
// and in the indexes: the database's growth over them.
void BM_BoardBytesPerThousandGames(benchmark::State& state) {
  if (skipped(state)) return;
  const board::Engine engine = engineOf(state);
  Stored& s = stored(engine);
  const std::string packed = board::deflate(recorded());
  double perThousand = 0;
  // The stored ids end at 1,000,001, so the new ones, from 2,000,000 to 2,000,999, are clear of
  // them.
  std::int64_t next = 2 * kMillion;
  for (auto _ : state) {
    auto c = s.pool->take();
    const auto size = [&]() -> double {
      if (engine == board::Engine::sqlite) {
        // Moves the write-ahead log into the main file and empties it; otherwise recent rows would
        // sit in the -wal file, which file_size does not count here.
        c->query("PRAGMA wal_checkpoint(TRUNCATE)");
        return static_cast<double>(std::filesystem::file_size(sqliteFile()));
      }
      return static_cast<double>(
          c->query("SELECT pg_database_size(current_database())").at(0).integer(0));
    };
    const double before = size();
    board::inTransaction(*c, [&] {
      // Hashing the id gives each row its own inputs_hash though all share one replay. replay_size
      // is the length before deflating.
      for (int i = 0; i < 1000; ++i, ++next)
        c->query(
            "INSERT INTO games (id, session_id, player_id, status, score, level, ticks, "
            "start_tick, end_tick, submitted_ms, date, inputs_hash, replay, replay_size) VALUES "
            "($1, 1, 1, 'accepted', $2, 3, 40000, 0, 40000, 0, '2027-01-02', $3, $4, $5)",
            {next, (next * 7919) % 200003, board::sha256Hex(std::to_string(next)),
             board::Blob{packed}, static_cast<std::int64_t>(recorded().size())});
    });
    if (engine == board::Engine::postgresql) c->query("CHECKPOINT");
    perThousand = size() - before;
  }
  state.counters["bytes_per_1000_games"] = perThousand;
}
// One fixed iteration spares the library's search for a count, which would call the function again
// and insert the same ids.
BENCHMARK(BM_BoardBytesPerThousandGames)
    ->ArgName("postgresql")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
