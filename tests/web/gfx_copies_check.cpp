// The row copies the browser build makes with vector moves in place of
// memcpy (src/gfx/bitmap.cpp), held to the pixel rule in WebAssembly itself,
// where the desktop's tests cannot reach them: the background's repaired
// areas at every width on both sides of the steps of four and sixteen, and
// transparent sprites drawn again unchanged (their runs copied), clipped on
// every side. Prints the first difference and exits 1.
#include <cstdio>
#include <random>

#include "gfx/bitmap.h"

namespace {

using gfx::Bitmap;
using gfx::Colour;

constexpr Colour kKey = gfx::kFuchsia;

Bitmap noise(int width, int height, std::mt19937& rng) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.setPixel(x, y, rng() & 0xFFFFFFu);
  return b;
}

// A transparent sprite of runs of key and of other colours, of random
// lengths, with the key at its bottom-left pixel.
Bitmap keyedSprite(std::mt19937& rng) {
  Bitmap s(1 + static_cast<int>(rng() % 90), 1 + static_cast<int>(rng() % 6));
  s.setTransparent(true);
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width();) {
      const bool solid = (rng() & 1) != 0;
      for (int n = 1 + static_cast<int>(rng() % 40); n > 0 && x < s.width(); --n, ++x)
        s.setPixel(x, y, solid ? (rng() & 0xFFFFFFu) | 1u : kKey);
    }
  s.setPixel(0, s.height() - 1, kKey);
  return s;
}

bool same(const Bitmap& actual, const Bitmap& expected, const char* what, int a, int b) {
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y)) {
        std::printf("%s %d, %d: pixel %d, %d is %06x, not %06x\n", what, a, b, x, y,
                    actual.pixel(x, y), expected.pixel(x, y));
        return false;
      }
  return true;
}

}  // namespace

int main() {
  std::mt19937 rng(3);
  const Bitmap source = noise(200, 12, rng);
  const Bitmap before = noise(200, 12, rng);

  for (int width = 0; width <= 120; ++width)
    for (int x = 0; x + width <= 200; x += 7) {
      Bitmap actual = before;
      gfx::copyArea(actual, source, x, 4, width, 3);
      Bitmap expected = before;
      for (int y = 4; y < 7; ++y)
        for (int i = x; i < x + width; ++i) expected.setPixel(i, y, source.pixel(i, y));
      if (!same(actual, expected, "area of width, at x", width, x)) return 1;
    }
  Bitmap rows = before;
  gfx::copyArea(rows, source, 0, 2, 200, 7);
  Bitmap expectedRows = before;
  for (int y = 2; y < 9; ++y)
    for (int i = 0; i < 200; ++i) expectedRows.setPixel(i, y, source.pixel(i, y));
  if (!same(rows, expectedRows, "whole rows from, count", 2, 7)) return 1;

  for (int round = 0; round < 300; ++round) {
    const Bitmap sprite = keyedSprite(rng);
    const int x = static_cast<int>(rng() % 260) - 60;
    const int y = static_cast<int>(rng() % 20) - 6;
    Bitmap actual = before;
    // The second and third draws of an unchanged sprite copy its runs.
    for (int draw = 0; draw < 3; ++draw) gfx::draw(actual, x, y, sprite);
    Bitmap expected = before;
    for (int j = 0; j < sprite.height(); ++j)
      for (int i = 0; i < sprite.width(); ++i)
        if (sprite.pixel(i, j) != kKey) expected.setPixel(x + i, y + j, sprite.pixel(i, j));
    if (!same(actual, expected, "sprite drawn at", x, y)) return 1;
  }
  std::printf("row copies: every area and sprite as the pixel rule has it\n");
  return 0;
}
