// The projectile pool's step: every shot and shell moves, ages, wraps,
// lands on the ground targets, may hit the plane, and is drawn.
#include <cmath>

#include "game/game.h"
#include "game/ground_hits.h"
#include "game/rounding.h"
#include "game/wrapping.h"

namespace vendra {

void Game::ProjectilesStep() {
  for (TProjectile& P : Projectiles) {
    if (P.Active != 1) continue;

    // A projectile's heading is a quarter turn on: 0 moves up, 90 right.
    const Turn heading = Memo.turns.of(P.Heading);
    P.X = P.X + 10 * heading.sin;
    P.Y = P.Y - 10 * heading.cos;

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
        if (kLandingProjectile.gun.covers(gun.X, P.X) && gun.State == 1) {
          gun.Hits = wrappingAdd(gun.Hits, -1);
          if (gun.Hits < 1) {
            gun.State = 2;
            Score = wrappingAdd(Score, 20);
            Events.add(GameEventKind::gunDestroyed, gun.X, gun.Y);
          }
        }
      }
      wreckCratesAndOilTanks(*this, P.X, kLandingProjectile);
      P.Active = 0;
    }

    // No owner is kept: the player's own shot can hit the plane.
    if (PlaneHitTest(Round(P.X), Round(P.Y))) {
      Plane.Damage = wrappingAdd(Plane.Damage, 1);
      P.Active = 0;
      Score = wrappingAdd(Score, -2);
      Events.add(GameEventKind::planeHit, Round(P.X), Round(P.Y));
    }

    draw(Round(P.X), Round(P.Y), BulletSprite);
  }
}

}  // namespace vendra
