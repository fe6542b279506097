// Level setup: the plane back at its start, the level's targets, palms and
// clouds scattered at random, the bomb, the shots and the smoke cleared.
#include <cstdint>

#include "game/game.h"

namespace vendra {

namespace {

// Targets per level, by these two rules:
//   level  live guns  oil tanks  crates  targets
//     1        0          2         2        4
//     2        1          3         3        7
//     3        2          4         4       10
//     4        3          5         5       13
//     5        4          6         6       16
//     6+       5          6         6       17
// Level n has the guns Guns[1 .. n - 1] alive and the oil tanks and crates
// of index 1 .. n + 1 on it; the rest are parked off screen. Both tests are
// written without arithmetic on n, so that no level number can overflow.
bool gunAlive(int i, std::int32_t n) {
  return i < n;  // i <= n - 1
}
bool onLevel(int i, std::int32_t n) {
  return i - 1 <= n;  // i <= n + 1
}

}  // namespace

void Game::SetupLevel(std::int32_t n) {
  Plane.X = -20.0;
  Plane.Y = 20.0;
  Plane.Speed = 5.0;
  Plane.Heading = 0.0;

  // A damaged plane repairs one hit per completed level; a new game starts whole.
  if (n == 1) {
    Plane.Damage = 0;
  } else {
    Plane.Damage = Plane.Damage > 0 ? Plane.Damage - 1 : 0;
  }

  Bomb.State = bsCarried;

  for (TProjectile& shot : Projectiles) {
    shot.Active = 0;
    shot.Age = 0;
  }

  for (int i = Guns.kFirst; i <= Guns.kLast; ++i) {
    Guns[i].X = Random(700) + 50;
    Guns[i].Y = 570;
    Guns[i].State = gunAlive(i, n) ? 1 : 0;
    Guns[i].Hits = 1;
    Guns[i].FireTicks = Random(20);
  }

  for (TCloud& cloud : Clouds) {
    cloud.X = Random(800);
    cloud.Y = Random(200) + 50;
    cloud.Speed = Random(4) + 1;
    cloud.Image = Random(4) + 1;
  }

  static_assert(decltype(OilTanks)::kSize == decltype(Crates)::kSize,
                "oil tank i and crate i are laid out together");
  for (int i = OilTanks.kFirst; i <= OilTanks.kLast; ++i) {
    OilTanks[i].X = Random(700) + 50;
    OilTanks[i].Y = Random(5) + 565;
    OilTanks[i].State = 1;
    Crates[i].X = Random(700) + 50;
    Crates[i].Y = Random(5) + 564;
    Crates[i].State = 1;
  }

  // Targets not on this level are parked left of the picture as wrecks;
  // their Y keeps the value just drawn.
  for (int i = OilTanks.kFirst; i <= OilTanks.kLast; ++i) {
    if (onLevel(i, n)) continue;
    OilTanks[i].X = -100;
    OilTanks[i].State = 2;
    Crates[i].X = -100;
    Crates[i].State = 2;
  }

  for (TPalm& palm : Palms) {
    palm.X = Random(750) + 30;
    palm.Y = Random(5) + 537;
    palm.Image = Random(3) + 1;
    palm.Shown = Random(2);
  }

  // The old puffs still play their last pictures: Frame 4 is not yet free.
  for (TSmokePuff& puff : SmokePuffs) puff.Frame = 4.0;
}

}  // namespace vendra
