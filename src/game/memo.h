// Results the rules compute again and again, remembered with the bits of
// what they were computed from: a shot's heading never changes in flight,
// and the plane's heading and position are asked for by every shot's hit
// test in a tick. The computations are pure, so a remembered result is the
// very bits the computation gives; none of it is state (it is neither
// printed nor checksummed, and a game without it plays the same).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/angles.h"
#include "game/bits.h"
#include "game/trig.h"

namespace vendra {

// The sine and cosine of a heading in degrees.
struct Turn {
  double sin = 0;
  double cos = 1;
};

inline Turn turnOf(double heading) {
  const double r = radians(heading);
  return {trig::sin(r), trig::cos(r)};
}

// turnOf for the last headings asked, in 64 places chosen by the heading's
// bits; a heading finds its own place or is computed and takes it.
class TurnMemo {
 public:
  TurnMemo() { places_.fill({bitsOf(0.0), turnOf(0.0)}); }

  Turn of(double heading) {
    const auto bits = bitsOf(heading);
    Place& place = places_[((bits ^ (bits >> 32)) * 0x9E3779B97F4A7C15u) >> 58];
    if (place.bits != bits) place = {bits, turnOf(heading)};
    return place.turn;
  }

 private:
  struct Place {
    std::uint64_t bits;
    Turn turn;
  };
  std::array<Place, 64> places_;
};

// The last result of a pure function of N doubles, with their bits.
template <typename Result, std::size_t N>
class LastResult {
 public:
  template <typename Compute>
  const Result& of(const std::array<double, N>& arguments, Compute compute) {
    std::array<std::uint64_t, N> bits;
    for (std::size_t i = 0; i < N; ++i) bits[i] = bitsOf(arguments[i]);
    if (!known_ || bits != bits_) {
      result_ = compute();
      bits_ = bits;
      known_ = true;
    }
    return result_;
  }

 private:
  bool known_ = false;
  std::array<std::uint64_t, N> bits_{};
  Result result_{};
};

}  // namespace vendra
