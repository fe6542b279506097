// The tiled background under the play, intro and menu pictures, restored
// only where the pictures drawn since the last tiling covered it: the same
// pixels as tiling it all afresh (TileBackground), with far less copying.
// It relies on knowing every write into BackBuffer since then: the game's
// own draws tell it their areas, and any other write (the credit's text, a
// test's pixel, a new picture loaded) changes BackBuffer's count of writes,
// after which the background is tiled afresh.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/bitmap.h"

namespace vendra {

class BackgroundRepair {
 public:
  // Around one of the game's own draws into `picture`, which can reach the
  // rectangle at (x, y) of that width and height and nothing outside it.
  void drawing(const gfx::Bitmap& picture) { clean_ = known_ && picture.writes() == writes_; }
  void drawn(const gfx::Bitmap& picture, long long x, long long y, long long width,
             long long height);
  // A write whose area is not told: tiled afresh next time.
  void lost() { known_ = false; }

  // Puts `picture` back to the background tiled from `tile`, where that is
  // known to be enough; false when it must be tiled afresh.
  bool restore(gfx::Bitmap& picture, const gfx::Bitmap& tile);
  // After `picture` was tiled afresh from `tile`.
  void tiled(const gfx::Bitmap& picture, const gfx::Bitmap& tile);
  // Makes room for the backdrop of a picture the size of `picture` ahead
  // of the first tiling, which then copies into memory already there.
  void reserve(const gfx::Bitmap& picture);

 private:
  struct Area {
    int x, y, width, height;
  };
  // More areas than this (a long game-over screen draws without tiling)
  // are not worth keeping.
  static constexpr std::size_t kMostAreas = 1024;

  bool known_ = false;  // the picture is the backdrop outside `areas_`
  bool clean_ = false;
  bool backdropMade_ = false;  // backdrop_ holds a tiling (not just room for one)
  std::uint64_t writes_ = 0;   // the picture's count after the last write known
  std::uint64_t tileWrites_ = 0;
  gfx::Bitmap backdrop_;  // the tiled background alone
  std::vector<Area> areas_;
};

}  // namespace vendra
