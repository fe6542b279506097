// Cost of one busy play tick on level 6 (five guns firing, a crowded
// projectile pool, a falling bomb, a smoking plane) beside the cost of
// copying one 800 x 600 frame, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "support/test_support.h"

namespace {

// The real pictures when Data/ is there, else pictures made in memory at
// the same sizes.
std::unique_ptr<vendra::Game> startedGame() {
  const bool realData = std::filesystem::exists(vendra::testing::dataDir() + "/bg_game.bmp");
  return vendra::testing::startedGame(42, realData);
}

// Puts the level-6 world back into its busy state: the plane smoking but in
// control, all guns alive and about to fire, 30 projectiles in the air, the
// bomb just released, five puffs on show.
void busyScene(vendra::Game& g) {
  using namespace vendra;
  g.GameState = gsPlaying;
  g.PhaseTicks = 0;
  g.Plane.X = 100;
  g.Plane.Y = 150;
  g.Plane.Heading = 10;
  g.Plane.Speed = 5;
  g.Plane.Damage = 5;
  g.Plane.SmokeTicks = 0;
  for (int i = 1; i <= 6; ++i)
    g.SmokePuffs[i] = TSmokePuff{60 + 40 * i, 140 + 5 * i, i == 6 ? 7.0 : 1.2 * (i - 1)};
  for (int i = 1; i <= 5; ++i) g.Guns[i] = TGun{40 + 140 * i, 570, 1, 1, 16 + i};
  for (int i = 1; i <= 40; ++i) {
    TProjectile& p = g.Projectiles[i];
    p = TProjectile{i <= 30 ? 1 : 0, 25.0 * i, 200.0 + 7 * (i % 20), 40.0 + 37 * i, i % 30};
  }
  for (int j = 1; j <= 6; ++j) {
    g.Crates[j].State = 1;
    g.OilTanks[j].State = 1;
  }
  g.Bomb = TBomb{100, 150, 10, 5, bsFalling};
}

void BM_PlayFrameBusyLevel6(benchmark::State& state) {
  auto game = startedGame();
  vendra::Game& g = *game;
  g.Level = 6;
  g.SetupLevel(6);
  busyScene(g);
  int tick = 0;
  for (auto _ : state) {
    // Every 60 ticks the scene starts over, before the plane can be shot
    // down or the bomb reach the ground.
    if (++tick == 60) {
      tick = 0;
      busyScene(g);
    }
    g.PlayFrame();
    benchmark::DoNotOptimize(g.BackBuffer.pixel(400, 300));
  }
  int active = 0;
  for (const auto& p : g.Projectiles) active += p.Active;
  state.counters["shots_in_air"] = active;
}
BENCHMARK(BM_PlayFrameBusyLevel6)->Unit(benchmark::kMicrosecond);

void BM_FrameCopy(benchmark::State& state) {
  std::vector<std::uint32_t> from(800 * 600, 0x123456), to(800 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
