// Where a session's games begin and end (see game_watch.h).
#include "keep/game_watch.h"

namespace vendra::keep {

GameWatch::Change GameWatch::observe(std::uint32_t ticks, std::span<const GameEvent> events,
                                     const State& state) {
  Change change = Change::none;
  // The click's events come with the tick after it: it was made before
  // tick ticks - 1, where its replay line stands.
  bool pressed = false;
  for (const GameEvent& event : events) {
    if (event.kind == GameEventKind::buttonPressed) pressed = true;
    // A level begun by a button is a new game; the next level is not.
    if (event.kind == GameEventKind::levelBegun && pressed) {
      current_ = GameSpan{ticks > 0 ? ticks - 1 : 0, ticks, false, 0, 0};
      change = Change::started;
    }
    if (event.kind == GameEventKind::gameOver && current_) {
      current_->over = true;
      current_->endTick = ticks;
      current_->score = state.Score;
      current_->level = state.Level;
      last_ = current_;
      current_.reset();
      change = Change::ended;
    }
  }
  if (current_) {
    current_->endTick = ticks;
    current_->score = state.Score;
    current_->level = state.Level;
  }
  return change;
}

}  // namespace vendra::keep
