// The plane hit test: four rays from a point against four lines of the
// plane's turned box, built on a segment crossing and a closed-range test.
#include <array>
#include <cmath>

#include "game/game.h"
#include "game/rounding.h"

namespace vendra {

namespace {

constexpr TPoint kNone{-1, -1};

// The plane picture's box about its pivot, turned by the plane's heading:
// tail upper, nose upper, nose lower, tail lower.
std::array<TPoint, 4> planeCorners(const TPlane& plane, Turn heading) {
  const double c = heading.cos;
  const double s = heading.sin;
  constexpr std::array<std::array<int, 2>, 4> kOffsets = {
      {{-29, -10}, {28, -10}, {28, 10}, {-29, 10}}};
  std::array<TPoint, 4> corner;
  for (std::size_t k = 0; k < corner.size(); ++k) {
    const double dx = kOffsets[k][0];
    const double dy = kOffsets[k][1];
    // The turned offset is rounded first, then placed at the real pivot.
    corner[k].x = Round(Round(dx * c - dy * s) + (plane.X + 29));
    corner[k].y = Round(Round(dx * s + dy * c) + (plane.Y + 28));
  }
  return corner;
}

}  // namespace

bool Game::Between(double Bound1, double Bound2, double Value) {
  if (Bound1 > Bound2) return Bound2 <= Value && Value <= Bound1;
  return Bound1 <= Value && Value <= Bound2;
}

TPoint Game::SegmentIntersection(TPoint P1, TPoint P2, TPoint P3, TPoint P4) {
  // Everything in doubles, the differences included, so that no integer
  // arithmetic can overflow whatever points are passed.
  const double x1 = P1.x, y1 = P1.y, x2 = P2.x, y2 = P2.y;
  const double x3 = P3.x, y3 = P3.y, x4 = P4.x, y4 = P4.y;
  double rx = 0;
  double ry = 0;
  if (x1 == x2 && y3 == y4) {
    rx = x1;
    ry = y3;
  } else if (x3 == x4 && y1 == y2) {
    rx = x3;
    ry = y1;
  } else {
    // A vertical segment has slope 0 here, like a horizontal one.
    const double m1 = x1 == x2 ? 0.0 : (y1 - y2) / (x1 - x2);
    const double m2 = x3 == x4 ? 0.0 : (y3 - y4) / (x3 - x4);
    const double b1 = y1 - x1 * m1;
    const double b2 = y3 - x3 * m2;
    if (m1 - m2 == 0) return kNone;
    if (m1 == 0) {
      if (x1 == x2) {
        rx = x1;
        ry = m2 * x1 + b2;
      } else {
        ry = y1;
        rx = (y1 - b2) / m2;
      }
    } else if (m2 == 0) {
      if (x3 == x4) {
        rx = x3;
        ry = m1 * x3 + b1;
      } else {
        ry = y3;
        rx = (y3 - b1) / m1;
      }
    } else {
      rx = (b2 - b1) / (m1 - m2);
      ry = m1 * rx + b1;
    }
  }
  if (Between(x1, x2, rx) && Between(x3, x4, rx) && Between(y1, y2, ry) && Between(y3, y4, ry))
    return TPoint{Round(rx), Round(ry)};
  return kNone;
}

bool Game::PlaneHitTest(std::int32_t X, std::int32_t Y) const {
  // The same for every shot of a tick: made once for the plane's place.
  const std::array<TPoint, 4>& corner =
      Memo.planeCorners.of({Plane.X, Plane.Y, Plane.Heading},
                           [&] { return planeCorners(Plane, Memo.turns.of(Plane.Heading)); });

  // The two diagonals and the two long sides; the short sides at the nose
  // and the tail are not tested.
  const std::array<std::array<TPoint, 2>, 4> lines = {{{corner[0], corner[2]},
                                                       {corner[0], corner[1]},
                                                       {corner[3], corner[2]},
                                                       {corner[3], corner[1]}}};
  // Rays to fixed far ends: up, down, left, right.
  const TPoint from{X, Y};
  const std::array<TPoint, 4> farEnds = {{{X, 0}, {X, 32000}, {0, Y}, {32000, Y}}};
  for (const TPoint& farEnd : farEnds) {
    bool hit = false;
    for (const auto& line : lines) {
      if (SegmentIntersection(from, farEnd, line[0], line[1]).x != -1) {
        hit = true;
        break;
      }
    }
    if (!hit) return false;
  }
  return true;
}

}  // namespace vendra
