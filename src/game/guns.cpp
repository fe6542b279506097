// The anti-aircraft guns: aim 50 ticks ahead of the plane, fire a shell
// every 21st tick into the shared projectile pool, draw barrel and gun.
#include <cmath>

#include "game/angles.h"
#include "game/game.h"
#include "game/rounding.h"
#include "game/trig.h"
#include "game/wrapping.h"

namespace vendra {

namespace {

// Guns fire into Projectiles[1] to Projectiles[39] only; the last record is
// the player's alone (the search still finds it, and then no shell is fired).
constexpr int kLastGunSlot = decltype(State::Projectiles)::kLast - 1;

}  // namespace

void Game::GunsStep() {
  for (TGun& gun : Guns) {
    if (gun.State == 1) {
      const std::int32_t pivotX = wrappingAdd(gun.X, 16);
      const std::int32_t pivotY = wrappingAdd(gun.Y, 5);

      // Aim at where the plane will be in 50 ticks at this tick's velocity.
      const double dx = (gun.X - Plane.X) - 50 * vx;
      const double dy = (gun.Y - Plane.Y) - 50 * vy;
      double a = dx == 0 ? 90 : degrees(trig::atan(dy / dx));
      if (a > 0) a = a + 180;

      gun.FireTicks = wrappingAdd(gun.FireTicks, 1);
      if (gun.FireTicks > 20) {
        gun.FireTicks = 0;
        int slot = Projectiles.kFirst;
        while (slot <= Projectiles.kLast && Projectiles[slot].Active != 0) ++slot;
        if (slot <= kLastGunSlot) {
          TProjectile& shell = Projectiles[slot];
          shell.Active = 1;
          shell.Age = 0;
          shell.Heading = a + 90;
          shell.X = pivotX;
          shell.Y = pivotY;
          Events.add(GameEventKind::shellFired, pivotX, pivotY);
        }
      }

      const int endX = Round(pivotX + 15 * trig::cos(radians(a)));
      const int endY = Round(pivotY + 15 * trig::sin(radians(a)));
      drawLine(pivotX, pivotY, endX, endY, 2, gfx::kBlack);
      draw(gun.X, gun.Y, GunSprites[1]);
    } else if (gun.State == 2) {
      draw(gun.X, gun.Y, GunSprites[2]);
    }
  }
}

}  // namespace vendra
