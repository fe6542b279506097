// The program's start, the tick that picks one screen, and presenting the
// finished picture.
#include "game/game.h"

namespace vendra {

void Game::FormCreate(std::uint32_t seed, const PictureLoader& load) {
  Rng.seed(seed);
  GameState = gsMenu;
  LoadSprites(load);
  // The first tick's tiling then finds its memory there, wherever the
  // pictures were loaded.
  Memo.background.reserve(BackBuffer);
}

void Game::Timer1Timer() {
  switch (GameState) {
    case gsMenu:
      MenuFrame();
      break;
    case gsPlaying:
      PlayFrame();
      break;
    case gsGameOver:
      GameOverFrame();
      break;
    case gsLevelIntro:
      LevelIntroFrame();
      break;
    default:  // an unknown state draws nothing; the window keeps its last picture
      break;
  }
}

void Game::Present() {
  if (OnPresent && DrawsPixels) OnPresent(BackBuffer);
}

}  // namespace vendra
