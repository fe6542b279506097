// Level completion: once no target is left intact, the level panel shows
// for 51 play ticks and then the next level begins.
#include "game/game.h"
#include "game/wrapping.h"

namespace vendra {

namespace {

// Every gun, oil tank and crate, whether on the level or parked.
constexpr int kTargetCount = decltype(State::Guns)::kSize + decltype(State::OilTanks)::kSize +
                             decltype(State::Crates)::kSize;

}  // namespace

void Game::LevelCompletionStep() {
  int down = 0;
  for (const TGun& gun : Guns)
    if (gun.State != 1) ++down;
  for (const TOilTank& tank : OilTanks)
    if (tank.State != 1) ++down;
  for (const TCrate& crate : Crates)
    if (crate.State != 1) ++down;
  if (down != kTargetCount) return;

  PhaseTicks = wrappingAdd(PhaseTicks, 1);
  draw(290, 250, LevelPanel);
  if (PhaseTicks > 50) NextLevel();
}

}  // namespace vendra
