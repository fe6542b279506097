// What the front ends write over the game's picture about kept games.
#include "keep/overlay.h"

#include <algorithm>

#include "game/world.h"
#include "gfx/text.h"

namespace vendra::keep {

bool Overlay::shows(const State& state) const {
  return (state.GameState == gsMenu && !bestLines_.empty()) ||
         (state.GameState == gsGameOver && !rankLine_.empty());
}

void Overlay::draw(gfx::Bitmap& picture, const State& state) const {
  if (state.GameState == gsMenu && !bestLines_.empty()) {
    gfx::textOut(picture, kBestListX, kBestListY, "Best scores");
    int y = kBestListY + kBestListLineHeight + 6;
    for (const std::string& line : bestLines_) {
      gfx::textOut(picture, kBestListX, y, line);
      y += kBestListLineHeight;
    }
  }
  if (state.GameState == gsGameOver && !rankLine_.empty()) {
    const int width = std::min(gfx::textWidth(rankLine_), picture.width());
    gfx::textOut(picture, (picture.width() - width) / 2, kRankLineY, rankLine_);
  }
}

const gfx::Bitmap& Overlay::apply(const State& state, const gfx::Bitmap& picture) {
  if (!shows(state)) return picture;
  copy_ = picture;
  draw(copy_, state);
  return copy_;
}

}  // namespace vendra::keep
