// A visible hit: when the plane is hit, a red edge round the picture for a
// moment, fading, drawn over a copy of the picture from the tick's events;
// the game's own picture is never touched. For players who play with the
// sound off, or cannot hear it.
#pragma once

#include <span>

#include "game/events.h"
#include "gfx/bitmap.h"

namespace vendra::menus {

class HitCue {
 public:
  // Ticks the edge shows after a hit (15 ms each: about a fifth of a second).
  static constexpr int kTicks = 14;
  // The edge's width in picture pixels at its strongest.
  static constexpr int kWidth = 16;

  // One tick's events; a plane hit (re)starts the cue, any other tick
  // moves it on.
  void tick(std::span<const GameEvent> events);
  // Stops it at once (a new game, the cue turned off).
  void clear() { left_ = 0; }
  bool showing() const { return left_ > 0; }

  // Draws the edge over `picture` (a copy of the game's) while it shows.
  void draw(gfx::Bitmap& picture) const;
  // `picture` with the edge over it while the cue shows: a copy (kept
  // here); else `picture` itself.
  const gfx::Bitmap& apply(const gfx::Bitmap& picture);

 private:
  int left_ = 0;
  gfx::Bitmap copy_;
};

}  // namespace vendra::menus
