// Level completion: once no target is left intact, the level panel shows
// for 51 play ticks and then the next level begins.
#include "game/game.h"
#include "game/wrapping.h"

namespace vendra {

namespace {

// Five guns, six oil tanks and six crates.
constexpr int kTargetCount = 17;

}  // namespace

void Game::LevelCompletionStep() {
  int down = 0;
  for (const TGun& gun : Guns)
    if (gun.State != 1) ++down;
  for (int j = 1; j <= 6; ++j) {
    if (OilTanks[j].State != 1) ++down;
    if (Crates[j].State != 1) ++down;
  }
  if (down != kTargetCount) return;

  PhaseTicks = wrappingAdd(PhaseTicks, 1);
  gfx::draw(BackBuffer, 290, 250, LevelPanel);
  if (PhaseTicks > 50) NextLevel();
}

}  // namespace vendra
