// A visible hit (see hit_cue.h).
#include "menus/hit_cue.h"

#include <algorithm>

namespace vendra::menus {

namespace {

constexpr int kRed = 230, kGreen = 40, kBlue = 30;

// `c` mixed with the cue's red at `strength` (0 to 256).
gfx::Colour reddened(gfx::Colour c, int strength) {
  const auto mix = [strength](int from, int to) { return from + ((to - from) * strength >> 8); };
  return gfx::rgb(static_cast<std::uint8_t>(mix(static_cast<int>(c >> 16 & 0xFF), kRed)),
                  static_cast<std::uint8_t>(mix(static_cast<int>(c >> 8 & 0xFF), kGreen)),
                  static_cast<std::uint8_t>(mix(static_cast<int>(c & 0xFF), kBlue)));
}

}  // namespace

void HitCue::tick(std::span<const GameEvent> events) {
  const bool hit = std::any_of(events.begin(), events.end(), [](const GameEvent& e) {
    return e.kind == GameEventKind::planeHit;
  });
  if (hit)
    left_ = kTicks;
  else if (left_ > 0)
    --left_;
}

const gfx::Bitmap& HitCue::apply(const gfx::Bitmap& picture) {
  if (left_ <= 0 || picture.empty()) return picture;
  copy_ = picture;
  draw(copy_);
  return copy_;
}

void HitCue::draw(gfx::Bitmap& picture) const {
  if (left_ <= 0) return;
  // Strongest at the border, fading inwards and as the cue's ticks run out.
  const int fade = 256 * left_ / kTicks;
  for (int y = 0; y < picture.height(); ++y) {
    gfx::Colour* row = picture.row(y);
    const int fromTopOrBottom = std::min(y, picture.height() - 1 - y);
    for (int x = 0; x < picture.width(); ++x) {
      const int distance = std::min({x, picture.width() - 1 - x, fromTopOrBottom});
      if (distance >= kWidth) {
        x = std::max(x, picture.width() - kWidth - 1);  // on to the right edge
        continue;
      }
      const int strength = fade * (kWidth - distance) / kWidth * 7 / 8;
      row[x] = reddened(row[x], strength);
    }
  }
}

}  // namespace vendra::menus
