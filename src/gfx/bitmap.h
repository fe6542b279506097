// A 32-bit bitmap and the drawing operations the game relies on.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gfx {

// A colour as 0x00RRGGBB; the top byte is always zero.
using Colour = std::uint32_t;

constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (Colour{r} << 16) | (Colour{g} << 8) | Colour{b};
}

constexpr Colour kBlack = rgb(0, 0, 0);
constexpr Colour kWhite = rgb(255, 255, 255);
constexpr Colour kFuchsia = rgb(255, 0, 255);

struct KeyRuns;

// A grid of pixels, row by row from the top, with a transparency setting.
// A transparent bitmap is drawn with a key colour: the colour of its own
// bottom-left pixel at the moment it is drawn.
class Bitmap {
 public:
  Bitmap() = default;
  // A width or height of zero or less gives an empty bitmap.
  Bitmap(int width, int height, Colour fill = kBlack);
  Bitmap(const Bitmap&) = default;
  Bitmap(Bitmap&&) = default;
  // A bitmap given another's pixels is changed like any other write.
  Bitmap& operator=(const Bitmap& other);
  Bitmap& operator=(Bitmap&& other) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  bool transparent() const { return transparent_; }
  void setTransparent(bool on) { transparent_ = on; }

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // The pixel at (x, y); a point outside the bitmap reads as black.
  Colour pixel(int x, int y) const {
    return contains(x, y) ? pixels_[static_cast<std::size_t>(y) * width_ + x] : kBlack;
  }
  // Sets the pixel at (x, y); a write outside the bitmap is ignored.
  void setPixel(int x, int y, Colour c) {
    ++writes_;
    if (contains(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
  }
  // The key colour of a transparent draw: the bottom-left pixel now.
  Colour keyColour() const { return pixel(0, height_ - 1); }

  // Its pixels to write (counted as a write).
  Colour* row(int y) {
    ++writes_;
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  const Colour* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::vector<Colour>& pixels() const { return pixels_; }

  void fill(Colour c);

  // A count that changes with every way of writing the pixels (the rows to
  // write, setPixel, fill, an assignment): equal at two times, nothing was
  // written in between.
  std::uint64_t writes() const { return writes_; }

  // The runs of pixels not of the key colour, row by row, for a transparent
  // draw; null when the pixels are not known to be unchanged since the last
  // such draw or the runs are too short to be worth copying one by one.
  // Made at a bitmap's second transparent draw with no write in between and
  // kept with its count of writes, so they cannot go stale. A bitmap must
  // not be drawn from on two threads at once.
  const KeyRuns* keyRuns() const;

 private:
  int width_ = 0;
  int height_ = 0;
  bool transparent_ = false;
  std::vector<Colour> pixels_;
  std::uint64_t writes_ = 0;
  // keyRuns()'s memory: the runs, and the count of writes at the last
  // transparent draw that made none.
  mutable std::shared_ptr<const KeyRuns> keyRuns_;
  mutable std::uint64_t keyedDrawAt_ = ~std::uint64_t{0};
};

// Draws `sprite` with its top-left corner at (x, y) of `target`, clipped to
// the target. An opaque sprite paints its whole rectangle; a transparent one
// leaves unpainted every pixel of its key colour.
void draw(Bitmap& target, int x, int y, const Bitmap& sprite);

// Whether any pixel of `bitmap` has colour `c`.
bool holdsColour(const Bitmap& bitmap, Colour c);

// Fills `target` with `tile` repeated from its top-left corner: the pixels
// that opaque draws of `tile` at every multiple of its width and height
// would give. One row of tiles is made and then copied down in long copies,
// far fewer than a draw per tile.
void fillWithTile(Bitmap& target, const Bitmap& tile);

// Copies the rectangle at (x, y) of that width and height from `source` to
// the same place in `target`: bitmaps of the same size, the rectangle inside
// both (the background's repair).
void copyArea(Bitmap& target, const Bitmap& source, int x, int y, int width, int height);

// Border-mode flood fill: paints with `fill` every pixel reachable from
// (x, y) through pixels that are not `border`, four-connected (a diagonal
// chain of border pixels is a closed wall). Pixels that
// already have the fill colour are passed through. Nothing is painted when
// (x, y) is outside the bitmap or has the border colour.
void floodFillBorder(Bitmap& target, int x, int y, Colour border, Colour fill);

// The widest pen drawLine honours; wider pens are drawn this wide.
constexpr int kMaxPenWidth = 64;

// A straight line from (x0, y0) to (x1, y1) drawn with a pen `width` pixels
// wide (at least 1), clipped to the target. Pixel rule: along the major axis
// (x, or y when the line is steeper than 45 degrees) every coordinate from
// one end to the other, both end points included, gets one centre pixel, the
// one nearest the exact line on the minor axis (halves go to the larger
// coordinate, so A to B and B to A paint the same pixels). Each centre pixel
// (cx, cy) is covered with the pen's square: x from cx - (width - 1) / 2 to
// cx + width / 2, and y likewise. A width-2 pen thus paints each centre pixel
// and its right, lower and lower-right neighbours.
void drawLine(Bitmap& target, int x0, int y0, int x1, int y1, int width, Colour colour);

}  // namespace gfx
