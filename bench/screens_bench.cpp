// Cost of one menu tick and one level-intro tick, on in-memory pictures of
// the real sizes, so that the figure does not depend on Data/.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "game/game.h"

namespace {

// Pictures of the sizes the game's art has, each a plain colour with a
// fuchsia bottom row (the key of the transparent ones).
gfx::Bitmap picture(const std::string& name) {
  static const std::map<std::string, std::pair<int, int>> kSizes = {
      {"bg.bmp", {60, 44}},           {"bg_help.bmp", {180, 300}}, {"bg_score.bmp", {220, 36}},
      {"bg_nscore.bmp", {140, 20}},   {"bomb.bmp", {46, 26}},      {"grass.bmp", {141, 30}},
      {"bg_gameover.bmp", {200, 80}}, {"bg_level.bmp", {220, 50}}, {"bg_start.bmp", {98, 27}},
      {"bg_start2.bmp", {98, 27}},    {"bg_exit.bmp", {41, 25}},   {"bg_exit2.bmp", {41, 25}},
      {"bullet.bmp", {3, 3}},         {"plane.bmp", {58, 21}},     {"bg_game.bmp", {800, 600}},
      {"planee.bmp", {64, 64}},
  };
  auto size = std::pair{32, 32};
  if (auto it = kSizes.find(name); it != kSizes.end())
    size = it->second;
  else if (name.starts_with("n"))
    size = {10, 16};
  gfx::Bitmap b(size.first, size.second, gfx::rgb(90, 140, 200));
  for (int x = 0; x < size.first; ++x) b.setPixel(x, size.second - 1, gfx::kFuchsia);
  return b;
}

std::unique_ptr<vendra::Game> startedGame() {
  auto game = std::make_unique<vendra::Game>();
  game->FormCreate(1, [](const std::string& name) { return picture(name); });
  return game;
}

void BM_MenuTick(benchmark::State& state) {
  auto game = startedGame();
  game->PaintBox1MouseMove(50, 560);  // Start lit
  for (auto _ : state) {
    game->Timer1Timer();
    benchmark::DoNotOptimize(game->BackBuffer.pixel(20, 20));
  }
}
BENCHMARK(BM_MenuTick)->Unit(benchmark::kMicrosecond);

void BM_IntroTick(benchmark::State& state) {
  auto game = startedGame();
  game->Level = 12345;
  game->SetupLevel(game->Level);
  for (auto _ : state) {
    game->GameState = vendra::gsLevelIntro;
    game->PhaseTicks = 0;  // stay in the intro
    game->Timer1Timer();
    benchmark::DoNotOptimize(game->BackBuffer.pixel(365, 260));
  }
}
BENCHMARK(BM_IntroTick)->Unit(benchmark::kMicrosecond);

void BM_GameOverTick(benchmark::State& state) {
  auto game = startedGame();
  game->GameState = vendra::gsGameOver;
  game->Plane.X = 400.5;
  game->Plane.Y = 542.5;
  for (auto _ : state) {
    game->Timer1Timer();
    benchmark::DoNotOptimize(game->BackBuffer.pixel(300, 200));
  }
}
BENCHMARK(BM_GameOverTick)->Unit(benchmark::kMicrosecond);

}  // namespace
