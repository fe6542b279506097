// The two short screens around play: the level intro and game over.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/game.h"

namespace vendra {

namespace {

// The nearest whole pixel, ties to even, held far enough inside the int
// range that an offset added to it cannot overflow.
int pixelOf(double v) {
  const double r = std::nearbyint(v);
  if (!(r > -1e6)) return -1000000;  // also NaN
  if (r > 1e6) return 1000000;
  return static_cast<int>(r);
}

}  // namespace

void Game::LevelIntroFrame() {
  TileBackground();
  const std::int64_t ticks = std::int64_t{PhaseTicks} + 1;
  if (ticks > 90) {
    GameState = gsPlaying;
    PhaseTicks = 0;
  } else {
    PhaseTicks = static_cast<std::int32_t>(ticks);
  }
  DrawNumber(Level);
  gfx::draw(BackBuffer, 290, 250, LevelPanel);
  gfx::draw(BackBuffer, 365, 260, NumberStrip);
  Present();
}

void Game::GameOverFrame() {
  // No background: the crash tick's picture stays under the explosion.
  const int x = pixelOf(Plane.X);
  const int y = pixelOf(Plane.Y);
  gfx::draw(BackBuffer, x - 10, y + 5, BoomSprites[1]);
  gfx::draw(BackBuffer, x + 3, y + 10, BoomSprites[2]);
  gfx::draw(BackBuffer, 300, 200, GameOverPanel);
  Present();
}

}  // namespace vendra
