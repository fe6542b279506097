// The busy level-6 scene the play-tick benchmarks start from, shared by the
// desktop's benchmark and the WebAssembly timing run so both time the same.
#pragma once

#include "game/game.h"

namespace vendra::bench {

// Puts the level-6 world back into its busy state: the plane smoking but in
// control, all guns alive and about to fire, 30 projectiles in the air, the
// bomb just released, five puffs on show.
inline void busyScene(Game& g) {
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

// Ticks after which the scene starts over, before the plane can be shot
// down or the bomb reach the ground.
inline constexpr int kSceneTicks = 60;

}  // namespace vendra::bench
