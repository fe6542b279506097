// The crates and oil tanks that a landing projectile or the bomb's blast wrecks.
#include "game/ground_hits.h"

#include "game/wrapping.h"

namespace vendra {

// Walks crates and oil tanks by shared index, changing only those in State 1, so a wreck hit again
// scores nothing.
void wreckCratesAndOilTanks(Game& game, double x, const GroundWindows& windows) {
  static_assert(decltype(game.Crates)::kSize == decltype(game.OilTanks)::kSize,
                "crate j and oil tank j are taken together");
  for (int j = game.Crates.kFirst; j <= game.Crates.kLast; ++j) {
    TCrate& crate = game.Crates[j];
    if (windows.crate.covers(crate.X, x) && crate.State == 1) {
      // Drawn only on a hit; an extra or reordered draw would shift every later random result.
      crate.State = game.Random(2) + 2;
      game.Score = wrappingAdd(game.Score, 7);
      game.Events.add(GameEventKind::crateDestroyed, crate.X, crate.Y);
    }
    TOilTank& tank = game.OilTanks[j];
    // With kLandingProjectile and x = 100, a tank at 104 gives |4 + 8| = 12, a hit; 105 misses.
    if (windows.oilTank.covers(tank.X, x) && tank.State == 1) {
      tank.State = game.Random(2) + 2;
      game.Score = wrappingAdd(game.Score, 7);
      game.Events.add(GameEventKind::oilTankDestroyed, tank.X, tank.Y);
    }
  }
}

}  // namespace vendra
