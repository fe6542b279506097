// Results the rules compute again and again, remembered with the bits of
// what they were computed from: a shot's heading never changes in flight,
// the plane's heading and position are asked for by every shot's hit test
// in a tick, and in steady flight the plane is turned by the same heading
// tick after tick. The computations are pure, so a remembered result is the
// very bits the computation gives; none of it is state (it is neither
// printed nor checksummed, and a game without it plays the same).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/angles.h"
#include "game/bits.h"
#include "game/trig.h"
#include "gfx/bitmap.h"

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

// The last turn of a sprite into its rotation target (rotation.cpp), for a
// heading that comes back tick after tick in steady flight. Clearing the
// target and turning the source into it again leaves it as it is when the
// heading has the same bits, the source the same pixels, and the target
// still holds that turn's pixels and no black one: the clearing then
// paints every pixel (no black pixel shields any), as it did before that
// turn, which is kept only then.
class TurnedSprite {
 public:
  bool holds(const gfx::Bitmap& source, const gfx::Bitmap& target, double heading) const {
    return known_ && bitsOf(heading) == heading_ && sameBitmap(target, result_) &&
           sameBitmap(source, source_);
  }

  // After a turn: `clearedAll` when the clearing before it painted every
  // pixel. A turn is kept when its heading is the last one's.
  void remember(const gfx::Bitmap& source, const gfx::Bitmap& target, double heading,
                bool clearedAll) {
    const std::uint64_t bits = bitsOf(heading);
    known_ = bits == heading_ && clearedAll && !gfx::holdsColour(target, gfx::kBlack);
    heading_ = bits;
    if (!known_) return;
    source_ = source;
    result_ = target;
  }

  // Whether the next clearing paints every pixel of `target`: the fill's
  // point lies inside it and no black pixel stops the fill.
  static bool clearsAll(const gfx::Bitmap& target, int fillX, int fillY) {
    return target.contains(fillX, fillY) && !gfx::holdsColour(target, gfx::kBlack);
  }

 private:
  static bool sameBitmap(const gfx::Bitmap& a, const gfx::Bitmap& b) {
    return a.width() == b.width() && a.pixels() == b.pixels();
  }

  bool known_ = false;
  std::uint64_t heading_ = 0;
  gfx::Bitmap source_;
  gfx::Bitmap result_;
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
