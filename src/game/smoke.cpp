// The smoke trail of a damaged plane: a puff every 7th smoking tick, each
// showing the six smoke pictures in turn and shivering as it goes.
#include "game/game.h"
#include "game/rounding.h"
#include "game/wrapping.h"

namespace vendra {

namespace {

// New puffs go into SmokePuffs[1] to SmokePuffs[5] only; the last record is
// never taken (the search still finds it, and then no puff is left).
constexpr int kLastSpawnRecord = decltype(State::SmokePuffs)::kLast - 1;

}  // namespace

void Game::SmokeStep() {
  if (Plane.Damage <= 3) return;

  Plane.SmokeTicks = wrappingAdd(Plane.SmokeTicks, 1);
  if (Plane.SmokeTicks > 6) {
    Plane.SmokeTicks = 0;
    int i = SmokePuffs.kFirst;
    while (i <= SmokePuffs.kLast && !(SmokePuffs[i].Frame > 6)) ++i;
    if (i <= kLastSpawnRecord) {
      SmokePuffs[i].Frame = 0;
      SmokePuffs[i].X = wrappingAdd(Round(Plane.X), 20);
      SmokePuffs[i].Y = wrappingAdd(Round(Plane.Y), 15);
    }
  }

  for (TSmokePuff& puff : SmokePuffs)
    if (puff.Frame < 7) puff.Frame = puff.Frame + 0.2;

  for (TSmokePuff& puff : SmokePuffs) {
    if (!(puff.Frame <= 6)) continue;
    const int ry = Random(4);
    const int rx = Random(4);
    // A frame below 1 (0.2 and 0.4 in every new puff) rounds to 0 or less,
    // which has no picture: show the smallest puff.
    const int picture = puff.Frame < 1 ? 1 : Round(puff.Frame);
    draw(wrappingAdd(puff.X, rx - 2), wrappingAdd(puff.Y, ry - 2), SmokeSprites[picture]);
  }
}

}  // namespace vendra
