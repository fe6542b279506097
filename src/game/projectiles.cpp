// The projectile pool's step: every shot and shell moves, ages, wraps,
// lands on the ground targets, may hit the plane, and is drawn.
#include <cmath>

#include "game/game.h"
#include "game/trig.h"
#include "game/wrapping.h"

namespace vendra {

namespace {

int roundToInt(double v) {
  return static_cast<int>(std::lrint(v));
}

}  // namespace

void Game::ProjectilesStep() {
  for (int k = 1; k <= Projectiles.kLast; ++k) {
    TProjectile& P = Projectiles[k];
    if (P.Active != 1) continue;

    // A projectile's heading is a quarter turn on: 0 moves up, 90 right.
    P.X = P.X + 10 * trig::sin(P.Heading / 57.29);
    P.Y = P.Y - 10 * trig::cos(P.Heading / 57.29);

    P.Age = wrappingAdd(P.Age, 1);
    if (P.Age > 80) P.Active = 0;
    if (P.Y < 0) P.Active = 0;

    // Two plain tests: a projectile put at 800 by the first stays there.
    if (P.X < 0) P.X = 800;
    if (P.X > 800) P.X = 0;

    // From here on the record is handled whether or not it was freed above:
    // it still lands, still meets the plane and is drawn once more.
    if (P.Y > 575) {
      for (TGun& gun : Guns) {
        if (std::abs(gun.X - P.X + 15) <= 22 && gun.State == 1) {
          gun.Hits = wrappingAdd(gun.Hits, -1);
          if (gun.Hits < 1) {
            gun.State = 2;
            Score = wrappingAdd(Score, 20);
          }
        }
      }
      for (int j = 1; j <= Crates.kLast; ++j) {
        TCrate& crate = Crates[j];
        if (std::abs(crate.X - P.X + 10) <= 14 && crate.State == 1) {
          crate.State = Random(2) + 2;
          Score = wrappingAdd(Score, 7);
        }
        TOilTank& tank = OilTanks[j];
        if (std::abs(tank.X - P.X + 8) <= 12 && tank.State == 1) {
          tank.State = Random(2) + 2;
          Score = wrappingAdd(Score, 7);
        }
      }
      P.Active = 0;
    }

    // No owner is kept: the player's own shot can hit the plane.
    if (PlaneHitTest(roundToInt(P.X), roundToInt(P.Y))) {
      Plane.Damage = wrappingAdd(Plane.Damage, 1);
      P.Active = 0;
      Score = wrappingAdd(Score, -2);
    }

    gfx::draw(BackBuffer, roundToInt(P.X), roundToInt(P.Y), BulletSprite);
  }
}

}  // namespace vendra
