// The board's layers over Play's picture: the rank line on the game-over
// screen (below the kept games' own line) and the board's panels while the
// menus show them.
#pragma once

#include "board_client/board_screen.h"
#include "board_client/link.h"
#include "play/layer.h"

namespace vendra::board {

// Where the board's rank line stands: under the kept games' line.
inline constexpr int kBoardRankLineY = 318;

class RankLineLayer : public play::Layer {
 public:
  explicit RankLineLayer(const Link& link) : link_(link) {}
  bool shows(const play::LayerView& view) const override;
  void draw(gfx::Bitmap& picture, const play::LayerView& view) const override;

 private:
  const Link& link_;
};

class BoardLayer : public play::Layer {
 public:
  explicit BoardLayer(const BoardScreen& screen) : screen_(screen) {}
  bool shows(const play::LayerView&) const override { return screen_.isOpen(); }
  void draw(gfx::Bitmap& picture, const play::LayerView&) const override;

 private:
  const BoardScreen& screen_;
};

}  // namespace vendra::board
