// Cost of one busy play tick on level 6 (five guns firing, a crowded
// projectile pool, a falling bomb, a smoking plane) beside the cost of
// copying one 800 x 600 frame, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"

namespace {

// Pictures of the sizes the game's art has, each a plain colour of its own
// with a fuchsia bottom row (the key of the transparent ones); used when the
// real Data/ folder is not there.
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
  std::uint32_t hash = 2166136261u;
  for (unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
  gfx::Colour colour = (hash & 0x7F7F7F) | 0x404040;
  if (name == "planee.bmp" || name == "bg_nscore.bmp") colour = gfx::kFuchsia;
  gfx::Bitmap b(size.first, size.second, colour);
  for (int x = 0; x < size.first; ++x) b.setPixel(x, size.second - 1, gfx::kFuchsia);
  return b;
}

std::unique_ptr<vendra::Game> startedGame() {
  auto game = std::make_unique<vendra::Game>();
  const std::string data = VENDRA_SOURCE_DIR "/Data";
  if (std::filesystem::exists(data + "/bg_game.bmp"))
    game->FormCreate(42, vendra::pictureFolder(data));
  else
    game->FormCreate(42, [](const std::string& name) { return picture(name); });
  return game;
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
  g.Bomb = TBomb{100, 150, 10, 5, bsFalling, std::move(g.Bomb.Sprite)};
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
