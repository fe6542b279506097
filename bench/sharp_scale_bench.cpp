// The window's cost of showing one picture enlarged to fill the screen: the
// sharp scaler at the fits of common screens, beside SDL's nearest-neighbour
// stretch at the same size (which leaves uneven rows and columns).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/sharp_scale.h"
#include "busy_scene.h"
#include "support/test_support.h"

namespace {

// The busy play picture on the game's own pictures.
const gfx::Bitmap& playPicture() {
  static const gfx::Bitmap picture = [] {
    auto game = vendra::testing::startedGame(6, true);
    game->Level = 6;
    game->SetupLevel(6);
    vendra::bench::busyScene(*game);
    game->Timer1Timer();
    return game->BackBuffer;
  }();
  return picture;
}

// The fit of a 1920 x 1080 screen (1440 x 1080), of 1366 x 768 (1024 x 768)
// and of 3840 x 2160 (2880 x 2160).
void BM_SharpScale(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width * 3 / 4;
  const gfx::Bitmap& picture = playPicture();
  std::vector<std::uint32_t> surface(static_cast<std::size_t>(width) * height);
  vendra::host::SharpScaler scaler;
  for (auto _ : state) {
    scaler.scale(picture, surface.data(), static_cast<std::size_t>(width) * 4, width, height);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SharpScale)
    ->ArgName("width")
    ->Arg(1440)
    ->Arg(1024)
    ->Arg(2880)
    ->Unit(benchmark::kMillisecond);

void BM_SdlNearestStretch(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = width * 3 / 4;
  const gfx::Bitmap& picture = playPicture();
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<gfx::Colour*>(picture.pixels().data()), picture.width(), picture.height(), 32,
      picture.width() * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* target =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Rect all{0, 0, width, height};
  for (auto _ : state) {
    SDL_BlitScaled(source, nullptr, target, &all);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(target);
  SDL_FreeSurface(source);
}
BENCHMARK(BM_SdlNearestStretch)->ArgName("width")->Arg(1440)->Unit(benchmark::kMillisecond);

}  // namespace
