// Round: how the game turns a real into a whole number (a pixel, a point of
// the hit test, a smoke picture), the same on every build.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vendra {

// The whole number nearest to `v`, halves to the even neighbour (2.5 gives
// 2, 3.5 gives 4), as a 32-bit integer. A result beyond 32 bits wraps
// around like the game's counters do; a value that is no number or infinite
// gives 0. Only a scenario can bring a position that far.
inline std::int32_t Round(double v) {
  if (v > -2147483647.0 && v < 2147483647.0) {
    // Adding and taking away 1.5 * 2^52 leaves the double rounded to an
    // integer in the default rounding mode, ties to even, without a call.
    constexpr double kShift = 6755399441055744.0;
    return static_cast<std::int32_t>((v + kShift) - kShift);
  }
  const double r = std::nearbyint(v);
  if (!std::isfinite(r)) return 0;
  constexpr double kTwoTo32 = 4294967296.0;
  double low = std::fmod(r, kTwoTo32);  // exact
  if (low < 0) low += kTwoTo32;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

// Round for |v| below 2^31 - 1, where it is exact and costs less: the sum
// with 1.5 * 2^52 holds the rounded value in its low bits, two's complement,
// so no conversion to an integer is needed either.
inline std::int32_t RoundSmall(double v) {
  constexpr double kShift = 6755399441055744.0;
  const double shifted = v + kShift;
  std::uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

}  // namespace vendra
