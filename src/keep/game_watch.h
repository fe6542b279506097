// Where a session's games begin and end, told from what each tick reports:
// Start clicked on the menu (a button pressed that begins a level) and the
// crash that ends play. A front end keeps a game when it ends; the check of
// a kept file finds its last game the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "game/events.h"
#include "game/state.h"

namespace vendra::keep {

// One game of a session, in ticks of the session (as a replay counts them).
struct GameSpan {
  std::uint32_t startTick = 0;  // Start was clicked before this tick
  std::uint32_t endTick = 0;    // after this many ticks the game was over, or the session ended
  bool over = false;            // it ended in a crash, not with the session
  std::int32_t score = 0;       // at its end: what the game-over screen showed
  std::int32_t level = 0;       // the level it ended on
  std::uint32_t length() const { return endTick - startTick; }
  friend bool operator==(const GameSpan&, const GameSpan&) = default;
};

class GameWatch {
 public:
  enum class Change { none, started, ended };
  // After each tick: `ticks` run so far, the events of that tick and of the
  // inputs before it (Session::events()), and the state after it.
  Change observe(std::uint32_t ticks, std::span<const GameEvent> events, const State& state);
  // The game under way, its score and level as of the last tick.
  const std::optional<GameSpan>& current() const { return current_; }
  // The last game that ended in a crash.
  const std::optional<GameSpan>& last() const { return last_; }
  // The game under way if there is one, else the last one that ended.
  std::optional<GameSpan> latest() const { return current_ ? current_ : last_; }

 private:
  std::optional<GameSpan> current_;
  std::optional<GameSpan> last_;
};

}  // namespace vendra::keep
