// The background's repair: what the last pictures covered, put back.
#include "game/background.h"

#include <algorithm>

namespace vendra {

// Keeps a copy of the tiled background and a list of the rectangles drawn over it, so that
// restore() copies back only those. tiled() starts the list, drawn() extends it after each draw,
// and restore() empties it again. The picture's write count ties them together: if it differs from
// the one noted, restore() returns false and the picture must be tiled afresh.
void BackgroundRepair::drawn(const gfx::Bitmap& picture, long long x, long long y, long long width,
                             long long height) {
  // known_ then stays false until the next tiled(), so restore() cannot miss the area dropped
  // here.
  if (!clean_ || areas_.size() >= kMostAreas) {
    known_ = false;
    return;
  }
  const long long left = std::max<long long>(x, 0);
  const long long top = std::max<long long>(y, 0);
  const long long right = std::min<long long>(x + width, picture.width());
  const long long bottom = std::min<long long>(y + height, picture.height());
  if (left < right && top < bottom) {
    const Area area{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                    static_cast<int>(bottom - top)};
    // A draw beside the last one, over the same rows (the grass's strip),
    // widens it: fewer and longer copies.
    Area* last = areas_.empty() ? nullptr : &areas_.back();
    // Touching is enough: x 0 to 50 and x 50 to 100 become one area.
    if (last != nullptr && last->y == area.y && last->height == area.height &&
        area.x <= last->x + last->width && last->x <= area.x + area.width) {
      const int end = std::max(last->x + last->width, area.x + area.width);
      last->x = std::min(last->x, area.x);
      last->width = end - last->x;
    } else {
      areas_.push_back(area);
    }
  }
  writes_ = picture.writes();
}

bool BackgroundRepair::restore(gfx::Bitmap& picture, const gfx::Bitmap& tile) {
  if (!known_ || picture.writes() != writes_ || tile.writes() != tileWrites_ ||
      picture.width() != backdrop_.width() || picture.height() != backdrop_.height())
    return false;
  for (const Area& area : areas_)
    gfx::copyArea(picture, backdrop_, area.x, area.y, area.width, area.height);
  areas_.clear();
  // Noted after the copies, which write to the picture themselves.
  writes_ = picture.writes();
  return true;
}

void BackgroundRepair::reserve(const gfx::Bitmap& picture) {
  // A new bitmap here would wipe a backdrop that backdropMade_ still vouches for.
  if (backdropMade_) return;
  backdrop_ = gfx::Bitmap(picture.width(), picture.height());
}

void BackgroundRepair::tiled(const gfx::Bitmap& picture, const gfx::Bitmap& tile) {
  // The backdrop depends on nothing but the tile and the picture's size.
  if (!backdropMade_ || tile.writes() != tileWrites_ || picture.width() != backdrop_.width() ||
      picture.height() != backdrop_.height()) {
    // The picture must hold nothing but tiles at this point.
    backdrop_ = picture;
    tileWrites_ = tile.writes();
    backdropMade_ = true;
  }
  areas_.clear();
  writes_ = picture.writes();
  known_ = true;
}

}  // namespace vendra
