// Where the game's picture lies in the window, and the pointer on it.
#include "app/picture_view.h"

#include <algorithm>
#include <cstdint>

namespace vendra::host {

namespace {

// a / b rounded towards minus infinity, for b > 0.
std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The picture coordinate under window coordinate `value`: window units
// become pixels (value * pixels / window), then pixels of the picture's
// rectangle become picture pixels ((pixel - offset) * picture / extent),
// in one exact step.
int toPicture(int value, int window, int pixels, int offset, int extent, int picture) {
  const std::int64_t numerator =
      (static_cast<std::int64_t>(value) * pixels - static_cast<std::int64_t>(offset) * window) *
      picture;
  const std::int64_t scaled = floorDivide(numerator, static_cast<std::int64_t>(extent) * window);
  return static_cast<int>(std::clamp<std::int64_t>(scaled, -(1 << 30), 1 << 30));
}

}  // namespace

PictureView::PictureView(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
                         ScaleMode mode)
    : windowWidth_(std::max(1, windowWidth)),
      windowHeight_(std::max(1, windowHeight)),
      pixelWidth_(std::max(1, pixelWidth)),
      pixelHeight_(std::max(1, pixelHeight)) {
  wholeFactor_ = std::min(pixelWidth_ / kPictureWidth, pixelHeight_ / kPictureHeight);
  int width = kPictureWidth * wholeFactor_;
  int height = kPictureHeight * wholeFactor_;
  if (wholeFactor_ == 0 || mode == ScaleMode::fit) {
    // Narrower than 4:3 (width / height < 800 / 600): the width decides.
    const bool byWidth = static_cast<std::int64_t>(pixelWidth_) * kPictureHeight <
                         static_cast<std::int64_t>(pixelHeight_) * kPictureWidth;
    const auto scaled = [](int size, int to, int from) {
      return std::max(1, static_cast<int>(static_cast<std::int64_t>(size) * to / from));
    };
    width = byWidth ? pixelWidth_ : scaled(pixelHeight_, kPictureWidth, kPictureHeight);
    height = byWidth ? scaled(pixelWidth_, kPictureHeight, kPictureWidth) : pixelHeight_;
  }
  picture_ = {(pixelWidth_ - width) / 2, (pixelHeight_ - height) / 2, width, height};
  // A fit may come out a whole multiple too (1600 x 1200 on 1920 x 1200).
  const bool whole = width % kPictureWidth == 0 && height == width / kPictureWidth * kPictureHeight;
  wholeFactor_ = whole ? width / kPictureWidth : 0;
}

int PictureView::pictureX(int windowX) const {
  return toPicture(windowX, windowWidth_, pixelWidth_, picture_.x, picture_.width, kPictureWidth);
}

int PictureView::pictureY(int windowY) const {
  return toPicture(windowY, windowHeight_, pixelHeight_, picture_.y, picture_.height,
                   kPictureHeight);
}

bool PictureView::overPicture(int windowX, int windowY) const {
  const int x = pictureX(windowX);
  const int y = pictureY(windowY);
  return x >= 0 && y >= 0 && x < kPictureWidth && y < kPictureHeight;
}

}  // namespace vendra::host
