// What the front ends write over the game's picture about kept games.
#include "keep/overlay.h"

#include <algorithm>

#include "game/world.h"
#include "gfx/text.h"

namespace vendra::keep {

const gfx::Bitmap& Overlay::apply(const State& state, const gfx::Bitmap& picture) {
  const bool menu = state.GameState == gsMenu && !bestLines_.empty();
  const bool over = state.GameState == gsGameOver && !rankLine_.empty();
  if (!menu && !over) return picture;
  copy_ = picture;
  if (menu) {
    gfx::textOut(copy_, kBestListX, kBestListY, "Best scores");
    int y = kBestListY + kBestListLineHeight + 6;
    for (const std::string& line : bestLines_) {
      gfx::textOut(copy_, kBestListX, y, line);
      y += kBestListLineHeight;
    }
  }
  if (over) {
    const int width = std::min(gfx::textWidth(rankLine_), copy_.width());
    gfx::textOut(copy_, (copy_.width() - width) / 2, kRankLineY, rankLine_);
  }
  return copy_;
}

}  // namespace vendra::keep
