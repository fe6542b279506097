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
  Present();
}

}  // namespace vendra
