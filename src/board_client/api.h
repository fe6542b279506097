// The board's answers as the game uses them, read defensively: a board
// that answers with an error, with garbage or not at all gives one
// Failure with one line for the player, never an exception, and nothing
// in an answer is trusted further than its checks (ids and tokens go into
// addresses and headers only when they are plain; names and dates are
// shown as text).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board_client/transport.h"

namespace vendra::board {

struct Failure {
  enum class Kind {
    unreachable,  // no answer: no address, refused, timed out
    busy,         // the board said to try again later (503, 429, 5xx)
    refused,      // the board refused the request for good (4xx)
    garbled,      // an answer that makes no sense
  };
  Kind kind = Kind::unreachable;
  int status = 0;
  // One line for the player, in the game's words ("The board did not
  // answer.", "The board refused the game: wrong seed.").
  std::string message;
  // Worth another try later: the game was not refused.
  bool retryable() const { return kind != Kind::refused; }
};

// A value or the failure that came instead.
template <class T>
struct Outcome {
  std::optional<T> value;
  Failure failure;
  bool ok() const { return value.has_value(); }
};

struct BoardSession {
  std::string id;
  std::string token;
  std::uint32_t seed = 0;
  bool daily = false;
};

struct Verdict {
  std::string game;
  // Still being checked (202): ask again with gameRequest().
  bool checking = false;
  std::int64_t score = 0;
  std::int32_t level = 0;
  // Where the game stands: of all time, and on its day's board; 0 unknown.
  std::int64_t rank = 0;
  std::int64_t dayRank = 0;
  // A daily game after the day's first: played, not ranked.
  bool practice = false;
  bool flagged = false;
};

struct Entry {
  std::int64_t rank = 0;
  std::string name;
  std::int64_t score = 0;
  std::int32_t level = 0;
  std::uint64_t ticks = 0;
  std::string date;
  std::string game;
  bool mine = false;  // the player's own line (the board's "me")
};

struct Board {
  std::string period;  // "all" or "YYYY-MM-DD"
  std::vector<Entry> entries;
  // The player's own best on this board (with the key sent); nothing when
  // the player has no game on it.
  std::optional<Entry> me;
};

struct Daily {
  std::string date;
  std::uint32_t seed = 0;
};

// The most entries asked for or read from one answer.
inline constexpr int kMaxEntries = 100;

// The requests of the board's API. `key` is the player's key.
Request sessionRequest(std::string_view key, bool daily);
Request submitRequest(std::string_view key, const BoardSession& session, std::string replay);
Request gameRequest(std::string_view gameId);
Request replayRequest(std::string_view gameId);
// `period` "all" or "YYYY-MM-DD"; `aroundMe`: the entries around the
// player's own rank instead of the top. With a key, the board gives the
// player's own best beside the entries.
Request boardRequest(std::string_view period, int limit, std::string_view key, bool aroundMe);
Request dailyRequest();
Request nameRequest(std::string_view key, std::string_view name);
Request leaveRequest(std::string_view key);

// The answers. Each gives the value, or the failure the response stands for.
Outcome<BoardSession> readSession(const Response& response);
Outcome<Verdict> readVerdict(const Response& response);
Outcome<Board> readBoard(const Response& response);
Outcome<Daily> readDaily(const Response& response);
// An answer with nothing to read but its status (the name set, the player
// removed), and a replay file (any 200 body that is not empty).
Outcome<bool> readDone(const Response& response);
// The answer to leaving: done, or the board's own refusal that no player
// has this key (a key it never knew, or one already let go): nothing of
// the player is there, and the key may be forgotten as well.
Outcome<bool> readLeft(const Response& response);
Outcome<std::string> readReplay(const Response& response);

// Whether `text` may go into an address as an id: 1 to 64 of A-Z a-z 0-9 - _.
bool plainId(std::string_view text);
// Whether `text` may go into a header as a session's token: 16 to 512
// visible ASCII characters.
bool plainToken(std::string_view text);
// A name as the board checks it (1 to 16 characters after trimming, not
// "deleted player"), so that a bad one is told at once; the board has the
// last word (it checks Unicode letters, which this lets through).
std::optional<std::string> checkedName(std::string_view name, std::string* problem);

}  // namespace vendra::board
