// The step from a completed level to the next level's intro.
#include "game/game.h"
#include "game/wrapping.h"

namespace vendra {

void Game::NextLevel() {
  Level = wrappingAdd(Level, 1);
  PhaseTicks = 0;
  SetupLevel(Level);
  GameState = gsLevelIntro;
  Events.add(GameEventKind::levelBegun);
}

}  // namespace vendra
