// The game's panel look for what we draw over its picture (see panel.h).
#include "gfx/panel.h"

#include <algorithm>

#include "gfx/text.h"

namespace gfx {

namespace {

// Paints plates, lit entries and shadowed lettering straight into a Bitmap and keeps no state
// between calls. A plate is coloured pixel by pixel: drawPanel asks inside() about ever deeper
// insets, and the first one a pixel fails names its ring. Lettering is measured with textWidth and
// laid down with textInk. Each call covers or blends with what is there, so a caller dims first,
// then draws the panel, then the text.
constexpr int kRadius = 4;  // the corners' rounding, as the game's plates have it

// Whether (x, y) of a plate `width` x `height` lies within its outline shrunk
// by `inset` pixels, corners rounded as the art generator rounds them.
bool inside(int x, int y, int width, int height, int inset) {
  // The radius shrinks with the inset, which keeps the rings concentric round the corners.
  const int r = kRadius - inset;
  const int x0 = inset, y0 = inset, x1 = width - 1 - inset, y1 = height - 1 - inset;
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  if (r <= 0) return true;
  // Nearest corner centre; along a straight edge dx or dy comes out 0. The max keeps clamp's
  // bounds in order on small plates: width 8 at inset 0 gives 4 and 3, made 4 and 4.
  const int cx = std::clamp(x, x0 + r, std::max(x0 + r, x1 - r));
  const int cy = std::clamp(y, y0 + r, std::max(y0 + r, y1 - r));
  const int dx = x - cx, dy = y - cy;
  // r * r + 0.8 r, in tenths.
  return 10 * (dx * dx + dy * dy) <= 10 * r * r + 8 * r;
}

}  // namespace

void drawPanel(Bitmap& picture, const Rect& area) {
  if (area.width < 8 || area.height < 8) return;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, picture.height()); ++y) {
    Colour* row = picture.row(y);
    const int py = y - area.y;
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, picture.width()); ++x) {
      const int px = x - area.x;
      if (!inside(px, py, area.width, area.height, 0)) continue;
      Colour c;
      if (!inside(px, py, area.width, area.height, 1))
        c = look::kInk;
      else if (!inside(px, py, area.width, area.height, 2))
        c = 2 * py < area.height ? look::kGold : look::kBrass;
      else if (!inside(px, py, area.width, area.height, 3))
        c = look::kBrassDark;
      else if (py < 6)
        c = look::kNavyTop;
      else if (py >= area.height - 6)
        c = look::kNavyDeep;
      else
        c = look::kNavy;
      row[x] = c;
    }
  }
}

void drawLitEntry(Bitmap& picture, const Rect& area) {
  if (area.width < 3 || area.height < 3) return;
  // Each layer covers part of the one before, so the order matters. The two brighter ones stop a
  // column short, leaving plain brass at the right.
  draw(picture, area.x, area.y, Bitmap(area.width, area.height, look::kInk));
  draw(picture, area.x + 1, area.y + 1, Bitmap(area.width - 2, area.height - 2, look::kBrass));
  draw(picture, area.x + 1, area.y + 1,
       Bitmap(area.width - 3, (area.height - 2) / 2, look::kBrassBright));
  draw(picture, area.x + 1, area.y + 1, Bitmap(area.width - 3, 1, look::kGold));
}

void drawLettering(Bitmap& picture, int x, int y, std::string_view text, Colour colour) {
  // The shadow goes first so that the letters cover it.
  if (colour != look::kInk) textInk(picture, x + 1, y + 1, text, look::kInk);
  textInk(picture, x, y, text, colour);
}

void drawLetteringCentred(Bitmap& picture, int left, int width, int y, std::string_view text,
                          Colour colour) {
  drawLettering(picture, left + (width - textWidth(text)) / 2, y, text, colour);
}

std::string fitText(std::string text, int width) {
  if (textWidth(text) <= width) return text;
  while (!text.empty() && textWidth(text + "...") > width) text.pop_back();
  return text + "...";
}

void dimPicture(Bitmap& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    Colour* row = picture.row(y);
    // The mask drops the bit each channel shifts into its neighbour: 0x010000 becomes 0x008000,
    // then 0.
    for (int x = 0; x < picture.width(); ++x) row[x] = (row[x] >> 1) & 0x7F7F7F;
  }
}

}  // namespace gfx
