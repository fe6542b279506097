// The board's client against a real vendra-board on a loopback port (its
// SQLite database in a folder of the test's own): games played by the bot
// through Play, kept as every game is, sent, verified and ranked by the
// server; a board that stops and comes back; the day's challenge twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "board_client/board_top.h"
#include "board_client/http_transport.h"
#include "board_client/link.h"
#include "board_client/player_key.h"
#include "board_client/sending_store.h"
#include "board_client/words.h"
#include "bot/bot.h"
#include "game/world.h"
#include "pictures/picture_folder.h"
#include "play/null_ports.h"
#include "play/play.h"
#include "session/session.h"
#include "support/test_support.h"

extern char** environ;

namespace vendra::board {
namespace {

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// vendra-board serve on 127.0.0.1, on the port asked for (0: one it finds),
// until the object goes.
class Server {
 public:
  Server(const std::filesystem::path& folder, int port = 0) {
    const char* program = std::getenv("VENDRA_BOARD");
    if (!program) return;
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string listen = "127.0.0.1:" + std::to_string(port);
    const std::string database = "sqlite:" + (folder / "board.db").string();
    const std::string data = testing::dataDir();
    std::vector<std::string> args = {
        program,  "serve", "--listen",           listen, "--database", database,
        "--data", data,    "--play-time-factor", "0"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // Its first line: "vendra-board: listening on 127.0.0.1:PORT".
    std::FILE* lines = fdopen(out[0], "r");
    char line[256] = {};
    if (pid_ > 0 && lines && std::fgets(line, sizeof line, lines)) {
      const std::string text = line;
      const std::size_t colon = text.rfind(':');
      if (text.find("listening on") != std::string::npos && colon != std::string::npos) {
        port_ = std::atoi(text.c_str() + colon + 1);
      }
    }
    if (lines) std::fclose(lines);
  }
  ~Server() { stop(); }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  int port() const { return port_; }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Plays games through Play as a front end does, kept in memory and sent
// through the Link, the bot at the controls.
struct Player {
  std::shared_ptr<HttpTransport> transport;
  std::string key = makePlayerKey();
  play::MemoryStore kept;
  std::string outboxText;
  std::unique_ptr<Link> link;

  explicit Player(const std::string& address, Outbox outbox = {})
      : transport(std::make_shared<HttpTransport>(address)) {
    LinkPorts ports;
    ports.saveOutbox = [this](const std::string& text) { outboxText = text; };
    ports.readKept = [this](const std::string& name) -> std::optional<std::string> {
      const auto it = kept.games.find(name);
      if (it == kept.games.end()) return std::nullopt;
      return it->second;
    };
    link = std::make_unique<Link>(Client(transport, key), std::move(outbox), std::move(ports));
    link->setSending(true);
  }

  // A game session from the board (or offline), waited for as a front end
  // waits: at most a second.
  Link::Start begin(bool daily) {
    link->beginSession(daily, nowMs());
    for (;;) {
      const Link::Start start = link->sessionStart(nowMs());
      if (start != Link::Start::asking) return start;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The day's challenge asked from the menu screen, beside the session under way.
  Link::Start askDaily() {
    link->askDaily(nowMs());
    for (;;) {
      const Link::Start start = link->dailyStart(nowMs());
      if (start != Link::Start::asking) return start;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // The bot plays the session's first game to its game over; the score
  // the game had then.
  std::int64_t playOneGame(std::uint32_t seed, bool daily, std::uint32_t botSeed) {
    auto game = std::make_unique<Game>();
    game->FormCreate(seed, pictureFolder(testing::dataDir()));
    const Game& state = *game;
    auto session = std::make_unique<vendra::Session>(std::move(game));
    session->record(VENDRA_VERSION, seed);
    play::NullScreen screen;
    play::NullSpeaker speaker;
    std::int64_t endedWith = 0;
    bool ended = false;
    SendingStore store(kept, *link, [&] {
      if (state.GameState != gsGameOver) return false;
      endedWith = state.Score;
      ended = true;
      return true;
    });
    play::Options options;
    options.keep = play::Options::Keep{pictureFolder(testing::dataDir()), {}, {}};
    play::Play played(std::move(session), play::Ports{screen, speaker, &store}, std::move(options));
    if (daily) {
      played.input(Input::mouseMove(kDailyStartX, kDailyStartY), vendra::Device::keyboard);
      played.input(Input::click(), vendra::Device::keyboard);
    }
    bot::Bot bot(botSeed, false);
    for (int tick = 0; tick < 400'000 && !ended; ++tick) {
      bot.act(state, [&](const Input& input) { played.input(input, vendra::Device::keyboard); });
      played.tick();
      link->update(nowMs());
    }
    EXPECT_TRUE(ended) << "the bot's game did not end";
    played.end();
    return endedWith;
  }

  // Waits (a bounded while) until nothing is under way.
  void settle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      link->update(nowMs());
      if (!link->verdict() || !link->verdict()->checking) {
        if (link->rankLine() != kSendingWords) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Leaves the board as the menus do; its answer, within a bounded while.
  std::optional<bool> leave() {
    link->leave();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      link->update(nowMs());
      if (std::optional<bool> left = link->takeLeaveAnswer()) return left;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
  }

  template <class T>
  Outcome<T> wait(Pending<T> pending) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto outcome = pending.poll()) return *outcome;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "no answer";
    return {};
  }
};

class LiveBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("VENDRA_BOARD")) GTEST_SKIP() << "VENDRA_BOARD names no vendra-board";
  }
  testing::TempDir folder;
};

TEST_F(LiveBoard, AGamePlayedToGameOverIsOnTheBoardWithItsScore) {
  Server server(folder.path());
  ASSERT_GT(server.port(), 0);
  Player player(server.address());
  ASSERT_EQ(player.begin(false), Link::Start::online);
  const std::int64_t score = player.playOneGame(player.link->session()->seed, false, 7);
  player.settle();
  ASSERT_TRUE(player.link->verdict())
      << player.link->rankLine() << " " << player.link->takeMessage().value_or("");
  EXPECT_EQ(player.link->verdict()->score, score);
  EXPECT_EQ(player.link->rankLine(), "1st of all time");
  EXPECT_EQ(player.kept.games.size(), 1u);  // and kept, as every game is

  const Outcome<Board> board = player.wait(player.link->client().board("all", 10, true));
  ASSERT_TRUE(board.ok()) << board.failure.message;
  ASSERT_EQ(board.value->entries.size(), 1u);
  EXPECT_EQ(board.value->entries[0].score, score);
  EXPECT_TRUE(board.value->entries[0].mine);

  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  std::FILE* err = std::tmpfile();
  const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  EXPECT_EQ(printBoardTop(server.address(), "", wall, out, err), 0);
  std::fclose(out);
  std::fclose(err);
  const std::string printed(text, size);
  std::free(text);
  EXPECT_NE(printed.find("All time\n   1. "), std::string::npos) << printed;
  EXPECT_NE(printed.find(" " + std::to_string(score) + "  level"), std::string::npos) << printed;

  // The replay anyone may watch is the file that was sent.
  const Outcome<std::string> replay =
      player.wait(player.link->client().replay(board.value->entries[0].game));
  ASSERT_TRUE(replay.ok());
  EXPECT_EQ(*replay.value, player.kept.games.begin()->second);

  // Leaving: the player deleted there, the game shown as a deleted player's,
  // the key forgotten.
  EXPECT_EQ(player.leave(), std::optional<bool>(true));
  EXPECT_FALSE(player.link->client().hasKey());
  EXPECT_FALSE(player.link->sending());
  const Outcome<Board> after = player.wait(Client(player.transport, "").board("all", 10, false));
  ASSERT_TRUE(after.ok());
  ASSERT_EQ(after.value->entries.size(), 1u);
  EXPECT_EQ(after.value->entries[0].name, "deleted player");
  // A key the board never knew (sending turned on, nothing sent yet): the
  // board has nothing of that player, and leaving is done all the same.
  Player stranger(server.address());
  EXPECT_EQ(stranger.leave(), std::optional<bool>(true));
  EXPECT_FALSE(stranger.link->client().hasKey());
}

TEST_F(LiveBoard, AGameNotSentWhileTheBoardIsDownIsSentWhenItIsBack) {
  auto server = std::make_unique<Server>(folder.path());
  ASSERT_GT(server->port(), 0);
  const int port = server->port();
  Player player(server->address());
  ASSERT_EQ(player.begin(false), Link::Start::online);
  server->stop();
  const std::int64_t score = player.playOneGame(player.link->session()->seed, false, 11);
  player.settle();
  EXPECT_EQ(player.link->rankLine(), kNotSentWords);
  EXPECT_TRUE(player.link->takeMessage());
  ASSERT_EQ(player.link->outbox().waiting().size(), 1u);
  EXPECT_EQ(player.kept.games.size(), 1u);

  // The next start, with the board back on its address.
  server = std::make_unique<Server>(folder.path(), port);
  ASSERT_EQ(server->port(), port);
  Player later(server->address(), Outbox::fromText(player.outboxText));
  later.key = player.key;
  later.link->client().setKey(player.key);
  later.kept.games = player.kept.games;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!later.link->outbox().empty() && std::chrono::steady_clock::now() < deadline) {
    later.link->update(nowMs());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(later.link->outbox().empty());
  const Outcome<Board> board = later.wait(later.link->client().board("all", 10, false));
  ASSERT_TRUE(board.ok());
  ASSERT_EQ(board.value->entries.size(), 1u);
  EXPECT_EQ(board.value->entries[0].score, score);
}

TEST_F(LiveBoard, TheDaysChallengeTwiceTheSameDayRanksTheFirstOnly) {
  Server server(folder.path());
  ASSERT_GT(server.port(), 0);
  Player player(server.address());
  const Outcome<Daily> daily = player.wait(player.link->client().daily());
  ASSERT_TRUE(daily.ok());
  std::string lines[2];
  // The first as `--daily` starts it, the second from the menu screen.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(i == 0 ? player.begin(true) : player.askDaily(), Link::Start::online);
    EXPECT_TRUE(player.link->session()->daily);
    EXPECT_EQ(player.link->session()->seed, daily.value->seed);
    player.playOneGame(player.link->session()->seed, true, 20 + i);
    player.settle();
    lines[i] = player.link->rankLine();
  }
  // The day's first game is on both boards, the only game on each.
  EXPECT_EQ(lines[0], "1st today, 1st of all time");
  EXPECT_EQ(lines[1], kPracticeWords);
  const Outcome<Board> day = player.wait(player.link->client().board(daily.value->date, 10, false));
  ASSERT_TRUE(day.ok());
  EXPECT_EQ(day.value->entries.size(), 1u);
}

}  // namespace
}  // namespace vendra::board
