// The games not sent yet: each ended game the board did not take (no
// answer, busy) waits here with its session, and is sent again at the next
// start and after the next game, at most kMaxTries times in all. The file
// itself stays among the kept games whatever happens here; this list only
// names it. Kept across starts as a few lines of text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "board_client/api.h"

namespace vendra::board {

inline constexpr int kMaxTries = 3;
// The most games waiting; the oldest gives way.
inline constexpr std::size_t kMaxWaiting = 20;

struct Waiting {
  std::string keptName;  // the kept file's name
  BoardSession session;  // the session it was played in (its seed unused)
  int tries = 0;         // sending tries made so far
};

class Outbox {
 public:
  // Reads the list as text() wrote it; lines that do not read are left out.
  static Outbox fromText(std::string_view text);
  std::string text() const;

  const std::vector<Waiting>& waiting() const { return waiting_; }
  bool empty() const { return waiting_.empty(); }

  // A game whose sending failed after `tries` tries (at least 1).
  void add(Waiting game);
  // The game next to send: the oldest; null when none.
  const Waiting* next() const { return waiting_.empty() ? nullptr : &waiting_.front(); }
  // The outcome of sending the game kept as `keptName`: taken (or refused
  // for good, or its file gone): it leaves the list; failed again: one more
  // try counted, and it leaves after kMaxTries. Then the next waiting game
  // goes first.
  void sent(const std::string& keptName, bool done);
  void clear() { waiting_.clear(); }

 private:
  std::vector<Waiting> waiting_;
};

// Whether `name` may stand in the list: 1 to 128 of A-Z a-z 0-9 . - _
bool plainFileName(std::string_view name);

}  // namespace vendra::board
