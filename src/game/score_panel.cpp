// The play screen's score panel: the score as it stood at the start of the tick.
#include "game/game.h"

namespace vendra {

void Game::ScorePanelStep() {
  DrawNumber(Score);
  draw(10, 10, ScorePanel);
  draw(90, 18, NumberStrip);
}

}  // namespace vendra
