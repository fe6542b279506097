// Cost of one busy play tick on level 6 (five guns firing, a crowded
// projectile pool, a falling bomb, a smoking plane) beside the cost of
// copying one 800 x 600 frame, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "busy_scene.h"
#include "game/game.h"
#include "support/test_support.h"

namespace {

// The real pictures when Data/ is there, else pictures made in memory at
// the same sizes.
std::unique_ptr<vendra::Game> startedGame() {
  const bool realData = std::filesystem::exists(vendra::testing::dataDir() + "/bg_game.bmp");
  return vendra::testing::startedGame(42, realData);
}

void BM_PlayFrameBusyLevel6(benchmark::State& state) {
  auto game = startedGame();
  vendra::Game& g = *game;
  g.Level = 6;
  g.SetupLevel(6);
  vendra::bench::busyScene(g);
  int tick = 0;
  for (auto _ : state) {
    if (++tick == vendra::bench::kSceneTicks) {
      tick = 0;
      vendra::bench::busyScene(g);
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
