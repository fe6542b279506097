// The two short screens around play: the level intro and game over.
#include "game/game.h"
#include "game/rounding.h"
#include "game/wrapping.h"

namespace vendra {

void Game::LevelIntroFrame() {
  TileBackground();
  // The count ends the intro when it passes 90; a count already at the
  // largest integer (only a scenario sets it) ends it at once.
  if (PhaseTicks >= 90) {
    GameState = gsPlaying;
    PhaseTicks = 0;
  } else {
    PhaseTicks = PhaseTicks + 1;
  }
  DrawNumber(Level);
  draw(290, 250, LevelPanel);
  draw(365, 260, NumberStrip);
  Present();
}

void Game::GameOverFrame() {
  // No background: the crash tick's picture stays under the explosion.
  const std::int32_t x = Round(Plane.X);
  const std::int32_t y = Round(Plane.Y);
  draw(wrappingAdd(x, -10), wrappingAdd(y, 5), BoomSprites[1]);
  draw(wrappingAdd(x, 3), wrappingAdd(y, 10), BoomSprites[2]);
  draw(300, 200, GameOverPanel);
  Present();
}

}  // namespace vendra
