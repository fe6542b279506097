// Cost of one menu tick and one level-intro tick, on in-memory pictures of
// the real sizes, so that the figure does not depend on Data/.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/game.h"
#include "support/test_support.h"

namespace {

std::unique_ptr<vendra::Game> startedGame() {
  return vendra::testing::startedGame(1);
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
