// Benchmarks of the graphics operations the game runs every tick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/text.h"

namespace {

using gfx::Bitmap;

// A 60 x 44 background tile with a fuchsia bottom-left pixel and some
// fuchsia inside, as a transparent sprite would have.
Bitmap makeTile(bool transparent) {
  Bitmap tile(60, 44, gfx::rgb(90, 150, 220));
  for (int y = 0; y < tile.height(); ++y)
    for (int x = 0; x < tile.width(); ++x)
      if ((x * 7 + y * 3) % 5 == 0) tile.setPixel(x, y, gfx::kFuchsia);
  tile.setPixel(0, tile.height() - 1, gfx::kFuchsia);
  tile.setTransparent(transparent);
  return tile;
}

void BM_DrawTile(benchmark::State& state) {
  const Bitmap tile = makeTile(state.range(0) != 0);
  Bitmap target(800, 600);
  for (auto _ : state) {
    gfx::draw(target, 300, 200, tile);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawTile)->ArgName("transparent")->Arg(0)->Arg(1);

// The whole back buffer covered with tiles, 14 x 14 draws, as every screen
// but game over does each tick.
void BM_TileBackBuffer(benchmark::State& state) {
  const Bitmap tile = makeTile(state.range(0) != 0);
  Bitmap target(800, 600);
  for (auto _ : state) {
    for (int y = 0; y < 600; y += 44)
      for (int x = 0; x < 800; x += 60) gfx::draw(target, x, y, tile);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TileBackBuffer)->ArgName("transparent")->Arg(0)->Arg(1);

// The clearing fill of a 64 x 64 rotation target holding a turned plane
// outline that does not enclose the fill point.
void BM_FloodFill64(benchmark::State& state) {
  // Every tick refills a target that the last tick filled already: the fill
  // has to cross its own colour everywhere.
  Bitmap target(64, 64, gfx::kFuchsia);
  for (int x = 5; x < 58; ++x) target.setPixel(x, 30, gfx::kBlack);
  for (int y = 20; y < 40; ++y) target.setPixel(40, y, gfx::kBlack);
  for (auto _ : state) {
    gfx::floodFillBorder(target, 10, 10, gfx::kBlack, gfx::kFuchsia);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFill64);

// A 15-pixel gun barrel, 2 pixels wide.
void BM_BarrelLine(benchmark::State& state) {
  Bitmap target(800, 600);
  for (auto _ : state) {
    gfx::drawLine(target, 416, 575, 405, 565, 2, gfx::kBlack);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BarrelLine);

// The menu's credit line, drawn glyph by glyph every tick.
void BM_CreditLine(benchmark::State& state) {
  Bitmap target(800, 600);
  for (auto _ : state) {
    gfx::textOut(target, 21, 20, "Vendra (c) 2026 the Vendra team");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CreditLine);

// The baseline: copying a whole 800 x 600 picture.
void BM_MemcpyBackBuffer(benchmark::State& state) {
  std::vector<std::uint32_t> from(800 * 600, 1), to(800 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyBackBuffer);

}  // namespace
