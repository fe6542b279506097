// The remembered results of the rules (game/memo.h) are the very bits the
// computation gives, whatever was asked before: headings that share a
// place, come back after others took it, or differ only in their sign.
#include "game/memo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "game/background.h"
#include "gfx/bitmap.h"

namespace vendra {
namespace {

TEST(TurnMemoTest, GivesTheComputedBitsForEveryHeadingAsked) {
  // Few headings, asked in a random order, so that places are shared and
  // taken back; plus the ones whose bits alone tell them apart.
  std::vector<double> headings = {0.0, -0.0, 90,    360,
                                  450, -90,  1e300, std::numeric_limits<double>::quiet_NaN()};
  std::mt19937_64 generator(28);
  std::uniform_real_distribution<double> degrees(-720, 720);
  for (int i = 0; i < 300; ++i) headings.push_back(degrees(generator));
  TurnMemo memo;
  for (int i = 0; i < 20000; ++i) {
    const double heading = headings[generator() % headings.size()];
    const Turn remembered = memo.of(heading);
    const Turn computed = turnOf(heading);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(remembered.sin),
              std::bit_cast<std::uint64_t>(computed.sin))
        << heading;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(remembered.cos),
              std::bit_cast<std::uint64_t>(computed.cos))
        << heading;
  }
}

// Room made ahead for the backdrop is not taken for a tiling: the first
// repair after it gives the tiled pixels, even for a tile never written
// since it was made (its count of writes is the backdrop's first one).
TEST(BackgroundRepairTest, RoomMadeAheadIsNotTakenForATiling) {
  const gfx::Bitmap tile(4, 4, 0x00336699);
  gfx::Bitmap picture(16, 12);
  BackgroundRepair repair;
  repair.reserve(picture);
  gfx::fillWithTile(picture, tile);
  const gfx::Bitmap tiled = picture;
  repair.tiled(picture, tile);
  const gfx::Bitmap sprite(5, 5, 0x00ff0000);
  repair.drawing(picture);
  gfx::draw(picture, 3, 2, sprite);
  repair.drawn(picture, 3, 2, sprite.width(), sprite.height());
  ASSERT_NE(picture.pixels(), tiled.pixels());
  ASSERT_TRUE(repair.restore(picture, tile));
  EXPECT_EQ(picture.pixels(), tiled.pixels());
}

}  // namespace
}  // namespace vendra
