// The board's rules over its storage: players, sessions, games taken as
// replays and checked, the boards and the day's challenge. Every answer is
// a status and a JSON object; the HTTP layer (server.h) only carries them.
// Safe to call from many threads: each call takes a connection of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "board/db.h"
#include "board/verify.h"

namespace vendra::board {

struct Answer {
  int status = 200;
  nlohmann::json body = nlohmann::json::object();
  std::string text;         // when not JSON: the body as it is
  std::string contentType;  // with `text`
  std::map<std::string, std::string> headers;
};
Answer refuse(int status, std::string reason);

struct Rules {
  double playTimeFactor = 1.0;  // a game of T ticks arrives no sooner than T x 15 ms x this
  std::int64_t sessionLifetimeMs = 4LL * 3600 * 1000;
  std::int64_t claimTimeoutMs = 30'000;  // a check's claim left this long is taken again
  std::uint64_t tickBudget = kTickBudget;
  std::size_t maxReplayBytes = 4u << 20;
};

// Now, in milliseconds since 1970 (UTC), and its calendar date.
std::int64_t nowMs();
std::string utcDate(std::int64_t ms);

// The boards' counts of scores made anew from the games (the bench fills
// its games by SQL, and a database from before the counts gets them so).
void countAllScores(Connection& c);

class Board {
 public:
  Board(Pool& pool, Rules rules, std::string gameVersion);
  // Makes the tables when they are not there, and the server's secret.
  void prepare();
  const Rules& rules() const { return rules_; }
  const std::string& worker() const { return worker_; }

  // The player a key names, made when `create`.
  std::optional<std::int64_t> player(std::string_view key, bool create);

  Answer openSession(std::string_view key, const nlohmann::json& request);
  Answer setName(std::string_view key, const nlohmann::json& request);
  Answer deletePlayer(std::string_view key);
  Answer daily();
  Answer board(const std::string& period, int limit, bool aroundMe, std::string_view key);
  Answer game(std::int64_t id);
  Answer replay(std::int64_t id);
  Answer health();

  // A submission, up to the point where its check begins: refused at once,
  // or stored with its check claimed by this process (`game` set).
  struct Submitted {
    std::optional<Answer> refusal;
    std::int64_t game = 0;
  };
  // `reserve` is asked for a place in the checking queue once the file is
  // found worth checking; without one the answer is "busy".
  Submitted submit(std::int64_t session, std::string_view key, std::string_view token,
                   std::string_view contentType, const std::string& text,
                   const std::function<bool()>& reserve);
  // Checks a stored game and settles it: accepted with its score or
  // refused. Returns its answer. A game settled already is left as it is.
  Answer check(std::int64_t game, const std::string& text, const PictureLoader& pictures);
  // Claims a check nobody holds (never claimed, or its claim ran out):
  // the game and its file.
  std::optional<std::pair<std::int64_t, std::string>> claimOrphan();

  // The operator's commands.
  int hideName(std::int64_t game);
  int removeGame(std::int64_t game);
  int listFlagged();
  int recheckAll(const PictureLoader& pictures);

 private:
  Answer gameAnswer(Connection& c, std::int64_t id);
  std::int64_t rankOf(Connection& c, std::int64_t id, std::int64_t score,
                      const std::optional<std::string>& day);
  Pool& pool_;
  Rules rules_;
  std::string gameVersion_;
  std::string secret_;
  std::string worker_;  // this process, in the claims it makes
};

}  // namespace vendra::board
