// Cost of the state's checksum, which recorded games take every 100 ticks,
// and of copying the state as a value, on a busy level-6 state.
#include <benchmark/benchmark.h>

#include "game/game.h"
#include "game/state_checksum.h"
#include "support/test_support.h"

namespace {

// Level 6 after 60 play ticks with shots in the air and a smoking plane.
vendra::State busyState() {
  auto game = vendra::testing::startedGame(42);
  game->Level = 6;
  game->SetupLevel(6);
  game->GameState = vendra::gsPlaying;
  game->Plane.Y = 200;
  game->Plane.Damage = 5;
  for (int tick = 0; tick < 60; ++tick) {
    if (tick % 3 == 0) game->FormKeyDown(vendra::kKeySpace);
    game->Timer1Timer();
  }
  return game->state();
}

void BM_StateChecksum(benchmark::State& state) {
  const vendra::State s = busyState();
  for (auto _ : state) benchmark::DoNotOptimize(vendra::stateChecksum(s));
}
BENCHMARK(BM_StateChecksum)->Unit(benchmark::kMicrosecond);

void BM_StateCopy(benchmark::State& state) {
  const vendra::State s = busyState();
  vendra::State copy;
  for (auto _ : state) {
    copy = s;
    benchmark::DoNotOptimize(&copy);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_StateCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
