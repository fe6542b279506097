// What the front ends write over the game's picture about kept games.
#include "keep/overlay.h"

#include <algorithm>

#include "game/world.h"
#include "gfx/panel.h"
#include "gfx/text.h"

namespace vendra::keep {

namespace {

namespace look = gfx::look;

constexpr int kHeadingHeight = 34;  // from the panel's top to the first line
constexpr int kFoot = 10;           // below the last line

// The columns, from the panel's left: the rank ends at the first, the
// name starts at the second, the score ends at the third, the level and
// the day start at the fourth and fifth.
constexpr int kRankEnd = 40, kNameAt = 52, kNameRoom = 160, kScoreEnd = 280, kLevelAt = 296,
              kWhenAt = 372;

void drawRightAligned(gfx::Bitmap& picture, int right, int y, const std::string& text,
                      gfx::Colour colour) {
  gfx::drawLettering(picture, right - gfx::textWidth(text), y, text, colour);
}

}  // namespace

bool Overlay::shows(const State& state) const {
  return (state.GameState == gsMenu && !bestLines_.empty()) ||
         (state.GameState == gsGameOver && !rankLine_.empty());
}

void Overlay::draw(gfx::Bitmap& picture, const State& state) const {
  if (state.GameState == gsMenu && !bestLines_.empty()) {
    const int rows = static_cast<int>(bestLines_.size());
    const int height = kHeadingHeight + rows * kBestListLineHeight + kFoot;
    gfx::drawPanel(picture, {kBestListX, kBestListY, kBestListWidth, height});
    const int x = kBestListX;
    gfx::drawLettering(picture, x + 16, kBestListY + 7, "Best scores", look::kGold);
    drawRightAligned(picture, x + kScoreEnd, kBestListY + 7, "score", look::kSteel);
    gfx::drawLettering(picture, x + kLevelAt, kBestListY + 7, "level", look::kSteel);
    int y = kBestListY + kHeadingHeight - 2;
    for (const BestLine& line : bestLines_) {
      const gfx::Colour ink = line.rank == 1 ? look::kGold : look::kCream;
      drawRightAligned(picture, x + kRankEnd, y, std::to_string(line.rank) + ".", ink);
      gfx::drawLettering(picture, x + kNameAt, y,
                         line.name.empty() ? std::string("-") : gfx::fitText(line.name, kNameRoom),
                         line.name.empty() ? look::kSteel : ink);
      drawRightAligned(picture, x + kScoreEnd, y, std::to_string(line.score), ink);
      gfx::drawLettering(picture, x + kLevelAt, y, std::to_string(line.level), ink);
      gfx::drawLettering(picture, x + kWhenAt, y,
                         gfx::fitText(line.when, kBestListWidth - kWhenAt - 10), look::kSteel);
      y += kBestListLineHeight;
    }
  }
  if (state.GameState == gsGameOver && !rankLine_.empty()) {
    const std::string line = gfx::fitText(rankLine_, picture.width() - 40);
    const int width = gfx::textWidth(line) + 28;
    const int left = (picture.width() - width) / 2;
    gfx::drawPanel(picture, {left, kRankLineY, width, 28});
    gfx::drawLetteringCentred(picture, left, width, kRankLineY + 3, line, look::kCream);
  }
}

const gfx::Bitmap& Overlay::apply(const State& state, const gfx::Bitmap& picture) {
  if (!shows(state)) return picture;
  copy_ = picture;
  draw(copy_, state);
  return copy_;
}

}  // namespace vendra::keep
