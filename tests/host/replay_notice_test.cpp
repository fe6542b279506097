// Tests of the notice written over the last picture of a replay.
#include "app/replay_notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "gfx/text.h"

namespace vendra::host {
namespace {

// The bounding box of the pixels where two pictures differ.
struct Changed {
  // The starting values lie beyond any real coordinate, so the first differing pixel replaces all
  // four. If nothing differs, right stays -1, which callers use to detect an unchanged picture.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int blackPixels = 0;
};

// Both pictures are read at the coordinates of the first, so they must have the same size. The
// caller asserts the size before calling.
Changed compare(const gfx::Bitmap& before, const gfx::Bitmap& after) {
  Changed changed;
  for (int y = 0; y < before.height(); ++y)
    for (int x = 0; x < before.width(); ++x)
      if (before.pixel(x, y) != after.pixel(x, y)) {
        changed.left = std::min(changed.left, x);
        changed.top = std::min(changed.top, y);
        changed.right = std::max(changed.right, x);
        changed.bottom = std::max(changed.bottom, y);
        // The comparison adds 1 or 0, and only changed pixels reach it, so black already in the
        // picture is not counted as lettering.
        changed.blackPixels += after.pixel(x, y) == gfx::kBlack;
      }
  return changed;
}

TEST(ReplayNotice, WritesOnACopyInAPanelAcrossTheMiddle) {
  // The fill is neither black nor white, so both the panel and its lettering show up as changes.
  const gfx::Bitmap picture(800, 600, gfx::rgb(40, 90, 160));
  const gfx::Bitmap original = picture;
  const struct {
    std::string text;
    int lines;
  } rows[] = {
      {"replay finished at tick 4000: 41 checksums matched", 1},
      {"checksum differs at tick 300 (expected 0123456789abcdef, got fedcba9876543210); "
       "the game parts ways with the recording here",
       2},
  };
  for (const auto& row : rows) {
    const gfx::Bitmap noted = withNotice(picture, row.text);
    EXPECT_EQ(picture.pixels(), original.pixels()) << "the picture itself is never written on";
    ASSERT_EQ(noted.width(), 800);
    ASSERT_EQ(noted.height(), 600);
    const Changed changed = compare(picture, noted);
    ASSERT_GE(changed.right, 0) << row.text;
    EXPECT_GT(changed.left, 0) << row.text;
    EXPECT_LT(changed.right, 799) << row.text;
    // Centred: as much room left as right, above as below (one pixel for odd halves).
    EXPECT_LE(std::abs(changed.left - (799 - changed.right)), 1) << row.text;
    EXPECT_LE(std::abs(changed.top - (599 - changed.bottom)), 1) << row.text;
    // The two bounds together pin the number of lines: the panel is at least that many text cells
    // high, with less than one further cell of margin. A text wrapped into too many lines fails
    // the upper bound.
    EXPECT_GE(changed.bottom - changed.top + 1, row.lines * gfx::kTextCellHeight) << row.text;
    EXPECT_LT(changed.bottom - changed.top + 1, (row.lines + 1) * gfx::kTextCellHeight) << row.text;
    EXPECT_GT(changed.blackPixels, 100) << row.text << ": the lettering";
    // The corner of the changed area must be panel, which shows that the lettering stays inside
    // it.
    EXPECT_EQ(noted.pixel(changed.left, changed.top), gfx::kWhite) << row.text;
  }
}

TEST(ReplayNotice, NoTextOrNoRoomLeavesThePictureAsItWas) {
  const gfx::Bitmap picture(800, 600, gfx::rgb(1, 2, 3));
  EXPECT_EQ(withNotice(picture, "").pixels(), picture.pixels());
  // Ten by ten pixels leave no room for the panel, and the result must then equal the input, with
  // no part of a notice drawn.
  const gfx::Bitmap tiny(10, 10, gfx::rgb(1, 2, 3));
  EXPECT_EQ(withNotice(tiny, "replay finished").pixels(), tiny.pixels());
}

}  // namespace
}  // namespace vendra::host
