// The board's layers over Play's picture.
#include "board_client/layers.h"

#include "game/game.h"
#include "game/world.h"
#include "session/session.h"

namespace vendra::board {

bool RankLineLayer::shows(const play::LayerView& view) const {
  // The line is the game played last: never over a replay's game over.
  return !link_.rankLine().empty() && view.session.game().GameState == gsGameOver &&
         !view.session.replaying();
}

void RankLineLayer::draw(gfx::Bitmap& picture, const play::LayerView&) const {
  drawPlateLine(picture, kBoardRankLineY, "Board: " + link_.rankLine());
}

void BoardLayer::draw(gfx::Bitmap& picture, const play::LayerView&) const {
  drawBoardPanel(picture, screen_.panel());
}

}  // namespace vendra::board
