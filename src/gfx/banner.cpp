// A short word near the top of a picture.
#include "gfx/banner.h"

#include "gfx/panel.h"
#include "gfx/text.h"

namespace gfx {

namespace {

constexpr int kTop = 8;          // from the picture's top to the panel's edge
constexpr int kSideMargin = 12;  // panel beside the text
constexpr int kEndMargin = 5;    // panel above and below it

}  // namespace

void drawBanner(Bitmap& picture, std::string_view text) {
  if (text.empty()) return;
  const int width = textWidth(text) + 2 * kSideMargin;
  const int height = kTextCellHeight + 2 * kEndMargin - 4;
  const int left = (picture.width() - width) / 2;
  drawPanel(picture, {left, kTop, width, height});
  drawLettering(picture, left + kSideMargin, kTop + kEndMargin - 3, text, look::kCream);
}

}  // namespace gfx
