// The picture enlarged to a size that is no whole multiple of it: blocks as
// wide as each pixel covers, mixed only where a target pixel straddles two.
#include "app/sharp_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vendra::host {
namespace {

// 0xRRGGBB channels of every pixel, summed.
std::uint64_t channelSum(const std::vector<std::uint32_t>& pixels) {
  std::uint64_t sum = 0;
  for (std::uint32_t p : pixels) sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
  return sum;
}

std::vector<std::uint32_t> scaled(const gfx::Bitmap& picture, int width, int height,
                                  SharpScaler& scaler) {
  // A row longer than the target's width, as a surface's pitch may be.
  const int pitch = width + 3;
  std::vector<std::uint32_t> surface(static_cast<std::size_t>(pitch) * height, 0xDEADBEEF);
  scaler.scale(picture, surface.data(), static_cast<std::size_t>(pitch) * 4, width, height);
  std::vector<std::uint32_t> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < pitch; ++x) {
      const std::uint32_t p = surface[static_cast<std::size_t>(y) * pitch + x];
      if (x < width)
        out.push_back(p);
      else
        EXPECT_EQ(p, 0xDEADBEEFu) << "written beyond the row at " << x << ", " << y;
    }
  return out;
}

gfx::Bitmap checkerboard(int width, int height) {
  gfx::Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.setPixel(x, y, (x + y) % 2 ? 0xFFFFFF : static_cast<gfx::Colour>(0x102030 * (x % 5)));
  return picture;
}

TEST(SharpScale, WholeMultiplesAreBlocksOfOneColour) {
  const gfx::Bitmap picture = checkerboard(80, 60);
  SharpScaler scaler;
  const auto out = scaled(picture, 160, 180, scaler);  // twice across, three times down
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 160; ++x)
      ASSERT_EQ(out[static_cast<std::size_t>(y) * 160 + x], picture.pixel(x / 2, y / 3))
          << x << ", " << y;
}

TEST(SharpScale, OtherSizesKeepEveryColourAndTheWholeLight) {
  const gfx::Bitmap picture = checkerboard(80, 60);
  const std::uint64_t light = channelSum(picture.pixels());
  SharpScaler scaler;  // one scaler for every size, as the window keeps one
  for (const auto& [width, height] :
       {std::pair{144, 108}, {81, 61}, {239, 60}, {80, 179}, {144, 108}}) {
    const auto out = scaled(picture, width, height, scaler);
    // Area sampling: the picture's light spread over the larger area, to
    // within the rounding of 256ths.
    const double expected = static_cast<double>(light) * width * height / (80.0 * 60.0);
    EXPECT_NEAR(static_cast<double>(channelSum(out)), expected, expected * 0.01)
        << width << "x" << height;
  }
  // At 1.8 (1440 x 1080 for 800 x 600) a pixel of the picture fills one
  // target pixel whole in each direction, and its edges are shared.
  gfx::Bitmap dot(10, 10);
  dot.fill(0x000000);
  dot.setPixel(1, 1, 0xFFFFFF);  // target pixels 1.8 to 3.6 each way
  const auto out = scaled(dot, 18, 18, scaler);
  int whole = 0, mixed = 0;
  for (std::uint32_t p : out) {
    whole += p == 0xFFFFFF;
    mixed += p != 0xFFFFFF && p != 0;
    EXPECT_EQ(p >> 16 & 0xFF, p & 0xFF) << "a grey stays grey";
  }
  EXPECT_EQ(whole, 1);
  EXPECT_EQ(mixed, 8);
}

TEST(SharpScale, SizesItCannotServeDrawNothing) {
  const gfx::Bitmap picture = checkerboard(80, 60);
  SharpScaler scaler;
  std::vector<std::uint32_t> surface(80 * 60, 7);
  scaler.scale(picture, surface.data(), 79 * 4, 79, 60);  // smaller than the picture
  scaler.scale(gfx::Bitmap(0, 0), surface.data(), 80 * 4, 80, 60);
  for (std::uint32_t p : surface) ASSERT_EQ(p, 7u);
}

}  // namespace
}  // namespace vendra::host
