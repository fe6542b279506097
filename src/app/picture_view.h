// Where the game's 800 x 600 picture lies in a window of any size, and
// where a pointer position in the window falls on the picture.
#pragma once

namespace vendra::host {

inline constexpr int kPictureWidth = 800;
inline constexpr int kPictureHeight = 600;

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// How the picture fills a window larger than itself.
enum class ScaleMode {
  whole,  // the largest whole factor that fits: every pixel a square block
  fit,    // the largest size of the same shape that fits
};

// The picture in a window, centred on black bars: scaled by the largest
// whole factor that fits the window's pixels, or (ScaleMode::fit) to the
// largest size of its shape; in a window smaller than the picture, the
// largest size that keeps its shape either way.
class PictureView {
 public:
  // A window of 800 x 600 showing the picture 1:1.
  PictureView() = default;
  // `windowWidth` and `windowHeight` are in the coordinates SDL reports the
  // pointer in; `pixelWidth` and `pixelHeight` are the window's drawable
  // pixels (more than the former on a high-DPI desktop). Sizes below 1
  // count as 1.
  PictureView(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight,
              ScaleMode mode = ScaleMode::whole);

  // Where the picture goes, in the window's pixels.
  const PixelRect& picture() const { return picture_; }
  // The whole factor the picture is scaled by; 0 when its size is no whole
  // multiple of 800 x 600.
  int wholeFactor() const { return wholeFactor_; }
  // The picture fills the window's pixels exactly, without scaling.
  bool oneToOne() const {
    return wholeFactor_ == 1 && picture_.width == pixelWidth_ && picture_.height == pixelHeight_;
  }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  // The picture pixel under a pointer position, rounded towards minus
  // infinity: a point left of or above the picture (on a bar or outside
  // the window) gives a negative coordinate, one right of or below it 800
  // or 600 and more.
  int pictureX(int windowX) const;
  int pictureY(int windowY) const;
  // The pointer position lies on the picture.
  bool overPicture(int windowX, int windowY) const;

  bool operator==(const PictureView&) const = default;

 private:
  int windowWidth_ = kPictureWidth;
  int windowHeight_ = kPictureHeight;
  int pixelWidth_ = kPictureWidth;
  int pixelHeight_ = kPictureHeight;
  PixelRect picture_{0, 0, kPictureWidth, kPictureHeight};
  int wholeFactor_ = 1;
};

}  // namespace vendra::host
