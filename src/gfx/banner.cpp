// A short word near the top of a picture.
#include "gfx/banner.h"

#include "gfx/text.h"

namespace gfx {

namespace {

constexpr int kTop = 8;         // from the picture's top to the panel's edge
constexpr int kSideMargin = 8;  // white beside the text
constexpr int kEndMargin = 3;   // white above and below it

}  // namespace

void drawBanner(Bitmap& picture, std::string_view text) {
  if (text.empty()) return;
  const int width = textWidth(text) + 2 * kSideMargin;
  const int height = kTextCellHeight + 2 * kEndMargin;
  const int left = (picture.width() - width) / 2;
  draw(picture, left - 1, kTop - 1, Bitmap(width + 2, height + 2, kBlack));
  draw(picture, left, kTop, Bitmap(width, height, kWhite));
  textOut(picture, left + kSideMargin, kTop + kEndMargin, text);
}

}  // namespace gfx
