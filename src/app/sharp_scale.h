// Enlarging the picture to a size that is no whole multiple of it, and
// keeping it sharp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"

namespace vendra::host {

// Every picture pixel becomes the block of window pixels it covers; only a
// window pixel that straddles the edge between two picture pixels mixes
// them, by how much of each it covers (area sampling). Nearest neighbour at
// such a size would make some rows and columns a pixel wider than the
// others; smoothing the whole picture would blur every edge. The steps of
// one size are worked out once and kept for the next picture.
class SharpScaler {
 public:
  // Scales `picture` into `width` x `height` pixels of 0x00RRGGBB at
  // `target`, whose rows are `pitch` bytes apart. Neither size may be
  // smaller than the picture's; a picture without pixels draws nothing.
  void scale(const gfx::Bitmap& picture, std::uint32_t* target, std::size_t pitch, int width,
             int height);

 private:
  // A target pixel's share of the picture along one axis: `weight` 256ths
  // from picture pixel `first`, the rest from `second` (the next one, or
  // the same for a weight of 256).
  struct Step {
    int first;
    int second;
    int weight;
  };
  static std::vector<Step> steps(int from, int to);
  // Picture row `y` enlarged across, from one of two kept rows.
  const std::uint32_t* enlargedRow(const gfx::Bitmap& picture, int y);

  int pictureWidth_ = 0, pictureHeight_ = 0, width_ = 0, height_ = 0;
  std::vector<Step> columns_, rows_;
  std::vector<std::uint16_t> columnWeights_;  // each column's weight, once a channel
  std::vector<std::uint32_t> left_, right_;   // a row's first and second pixels
  std::vector<std::uint32_t> kept_[2];
  int keptRow_[2] = {-1, -1};
};

}  // namespace vendra::host
