// What a landing shot and the bomb's blast reach on the ground: one window
// of x positions per kind of target, and the crates and oil tanks they wreck.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/game.h"

namespace vendra {

// A target whose X is `targetX` is within reach of a blow at `x` when
// |targetX - x + offset| <= reach.
struct GroundWindow {
  double offset;
  double reach;
  bool covers(std::int32_t targetX, double x) const {
    return std::abs(targetX - x + offset) <= reach;
  }
};

struct GroundWindows {
  GroundWindow gun, crate, oilTank;
};

// A projectile below the ground line at x reaches a gun with x in X-7..X+37
// of the gun's X, a crate X-4..X+24, an oil tank X-4..X+20.
inline constexpr GroundWindows kLandingProjectile{{15, 22}, {10, 14}, {8, 12}};
// The bomb's blast, wide and lopsided: guns X-41..X+39, crates X-46..X+34,
// oil tanks X-48..X+32.
inline constexpr GroundWindows kBombBlast{{-1, 40}, {-6, 40}, {-8, 40}};

// Wrecks every intact crate and oil tank within `windows` of `x`, in the
// order crate 1, oil tank 1, crate 2, ...: each becomes wreck 2 or 3 (one
// random draw) and scores 7. The guns are each blow's own affair.
void wreckCratesAndOilTanks(Game& game, double x, const GroundWindows& windows);

}  // namespace vendra
