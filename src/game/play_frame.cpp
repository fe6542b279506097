// One tick of play: the steps in their fixed order, which is also the
// stacking order of the picture, from the bottom up.
#include "game/game.h"

namespace vendra {

void Game::PlayFrame() {
  TileBackground();
  ApplyControls();
  ScorePanelStep();
  SmokeStep();
  GrassStep();
  PlaneStep();
  GunsStep();
  ProjectilesStep();
  PalmsStep();
  CloudsStep();
  TargetsStep();
  BombStep();
  LevelCompletionStep();
  // A crash in this tick ends the game unless the level's last pause ended
  // in it too, which leads to the next level instead.
  if (GameState == gsGameOver) Events.add(GameEventKind::gameOver);
  Present();
}

}  // namespace vendra
