// The game's state as a value: the screen, the scores, the input flags, the
// world's records and the random generator. Everything the rules read and
// write lives here and nothing else: the pictures, the host's hooks and the
// counters of what was presented stay with Game. A copy of a State plays on
// exactly like the original.
#pragma once

#include <cstdint>

#include "game/random.h"
#include "game/world.h"

namespace vendra {

struct State {
  // ---- screen state, scores and input state ----------------------------
  std::int32_t GameState = gsMenu;
  std::int32_t Score = 0;
  std::int32_t Level = 0;
  std::int32_t PhaseTicks = 0;
  std::int32_t MouseX = 0;
  std::int32_t MouseY = 0;
  bool UpHeld = false;
  bool DownHeld = false;
  bool LeftHeld = false;
  bool RightHeld = false;

  // ---- the world ---------------------------------------------------------
  TPlane Plane;
  TBomb Bomb;
  IndexedArray<TGun, 5> Guns;
  IndexedArray<TPalm, 7> Palms;
  IndexedArray<TOilTank, 6> OilTanks;
  IndexedArray<TCrate, 6> Crates;
  IndexedArray<TSmokePuff, 6> SmokePuffs;
  IndexedArray<TProjectile, 40> Projectiles;
  IndexedArray<TCloud, 20> Clouds;

  // The plane's velocity for this tick, made by the plane step and used by
  // the guns' aim in the same tick. Every play tick makes it afresh before
  // it is read, so it is neither printed nor part of the checksum.
  double vx = 0;
  double vy = 0;

  RandomGenerator Rng;

  friend bool operator==(const State&, const State&) = default;
};

}  // namespace vendra
