// The double-double arithmetic of the game's sin, cos and atan and their
// plain path, which nearly every call takes (trig.cpp explains both). Only
// trig.cpp and trig_fused.cpp include it: the second builds the plain path
// once more for processors with a fused multiply-add, whose exact product
// is one instruction instead of Dekker's seventeen; both give the same bits.
// Everything here has internal linkage, so the two builds stay apart.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

#include "game/trig_tables.h"

namespace vendra::trig {

namespace detail {

// The double-double path with the slow path behind it (trig.cpp), for
// finite x (atan: 2^-27 <= |x| <= 2^60).
double sineCarefully(double x, int quarterTurns);
double atanCarefully(double x);

// trig_fused.cpp's build (x86-64 only): the whole functions, and the plain
// path alone.
double sinFused(double x);
double cosFused(double x);
double atanFused(double x);
std::optional<double> sinePlainlyFused(double x, int quarterTurns);
std::optional<double> atanPlainlyFused(double x);

}  // namespace detail

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Below these, sin x and atan x round to x, and cos x rounds to 1: the first
// term left out (x^3/6, x^3/3, x^2/2) is under half the last place there.
constexpr double kSinIsX = 0x1p-26;
constexpr double kAtanIsX = 0x1p-27;
constexpr double kCosIsOne = 0x1p-27;
// Above this, atan x rounds to the double nearest pi/2: that double lies 0.28
// of a place below pi/2, and atan x lies less than 1/x (2^-8 of a place)
// below pi/2.
constexpr double kAtanIsHalfPi = 0x1p60;

// Cody-Waite reduction serves |x| below this (|k| < 2^20).
constexpr double kCodyWaiteLimit = 0x1p20;

// ---------------------------------------------------------------------------
// Double-double arithmetic.

struct DoubleDouble {
  double hi;
  double lo;
};

inline DoubleDouble fromPair(const double (&pair)[2]) {
  return {pair[0], pair[1]};
}

// v rounded to an integer, ties to even, for |v| < 2^51: adding and taking
// away 1.5 * 2^52 leaves no fraction (std::nearbyint is a library call).
inline double nearestInteger(double v) {
  constexpr double kShift = 0x1.8p52;
  return (v + kShift) - kShift;
}

inline DoubleDouble neg(DoubleDouble x) {
  return {-x.hi, -x.lo};
}

// a + b exactly, as the rounded sum and its error (Knuth's TwoSum).
inline DoubleDouble twoSum(double a, double b) {
  const double s = a + b;
  const double bPart = s - a;
  const double aPart = s - bPart;
  return {s, (a - aPart) + (b - bPart)};
}

// a + b exactly when |a| >= |b| (Dekker's Fast2Sum).
inline DoubleDouble fastTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

#if !defined(__FMA__)
// Splits a into high + low, each with at most 26 significant bits
// (Veltkamp); |a| stays far below 2^996 here.
inline void split(double a, double& high, double& low) {
  constexpr double kSplitter = 0x1p27 + 1;
  const double c = kSplitter * a;
  high = c - (c - a);
  low = a - high;
}
#endif

// a * b exactly, as the rounded product and its error: by one fused
// multiply-add where the build targets a processor that has it, else by
// Dekker's product. Both give the exact error, so the bits are the same.
inline DoubleDouble twoProduct(double a, double b) {
  const double p = a * b;
#if defined(__FMA__)
  return {p, std::fma(a, b, -p)};
#else
  double aHigh, aLow, bHigh, bLow;
  split(a, aHigh, aLow);
  split(b, bHigh, bLow);
  const double error = ((aHigh * bHigh - p) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
  return {p, error};
#endif
}

// x + y for double-doubles that do not nearly cancel: everywhere below,
// |x + y| >= (|x| + |y|) / 4 (or the result is thrown away, in the Cody-Waite
// reduction), and then the relative error is below 2^-103.
inline DoubleDouble add(DoubleDouble x, DoubleDouble y) {
  const DoubleDouble s = twoSum(x.hi, y.hi);
  return fastTwoSum(s.hi, s.lo + (x.lo + y.lo));
}

inline DoubleDouble add(DoubleDouble x, double y) {
  const DoubleDouble s = twoSum(x.hi, y);
  return fastTwoSum(s.hi, s.lo + x.lo);
}

inline DoubleDouble mul(DoubleDouble x, DoubleDouble y) {
  const DoubleDouble p = twoProduct(x.hi, y.hi);
  return fastTwoSum(p.hi, p.lo + (x.hi * y.lo + x.lo * y.hi));
}

inline DoubleDouble mul(DoubleDouble x, double y) {
  const DoubleDouble p = twoProduct(x.hi, y);
  return fastTwoSum(p.hi, p.lo + x.lo * y);
}

// x / y: the quotient of the leading parts, corrected by the remainder.
inline DoubleDouble divide(DoubleDouble x, DoubleDouble y) {
  const double q = x.hi / y.hi;
  const DoubleDouble p = mul(y, q);
  // x.hi - p.hi is exact: the two agree to within a few places.
  const double remainder = ((x.hi - p.hi) - p.lo) + x.lo;
  return fastTwoSum(q, remainder / y.hi);
}

// The double nearest to y.hi + y.lo, when every value within `bound` (a
// relative error, far above 2^-100) of it rounds to the same double.
inline std::optional<double> roundedSafely(DoubleDouble y, double bound) {
  const double margin = std::fabs(y.hi) * bound;
  const double up = y.hi + (y.lo + margin);
  const double down = y.hi + (y.lo - margin);
  if (up != down) return std::nullopt;
  return y.hi + y.lo;
}

// x = (4n + quadrant) pi/2 + r.
struct Reduced {
  int quadrant;
  DoubleDouble r;
};

// ---------------------------------------------------------------------------
// The plain path: what nearly every call takes. Its result is a double hi
// plus a small tail (|tail| < 2^-13 |hi|) whose relative error is below
// 2^-63 (the argument follows); it is taken when everything within
// kPlainErrorBound of it rounds the same (about 99% of the calls), else the
// double-double path in trig.cpp decides.
//
// sin and cos, for |x| < 2^20. The reduction is Cody-Waite's with the same
// parts: k * part[0] and k * part[1] are exact, x - k * part[0] is exact
// (the two lie within a factor 2), its difference with k * part[1] is kept
// exactly by TwoSum, and k * part[2] and k * part[3] are taken from the low
// part with two roundings of at most 2^-53 * 2^-46 each; a Fast2Sum makes
// r = rh + rl with |rl| <= 2^-53 |rh|. So |rh + rl - r| < 2^-97 and, as |r|
// is at least 2^-24 (else the double-double path reduces x), the relative
// error is below 2^-73. With j = round(64 rh), a = j/64, d = r - a =
// dh + dl (dh = rh - a is exact, dl = rl) and S, C the table's sin a, cos a
// (as Sh + Sl, Ch + Cl, exact to 2^-106):
//   sin r = S + C d + C (sin d - d) + S (cos d - 1)
//   cos r = C - S d + C (cos d - 1) - S (sin d - d)
// C dh (S dh) is taken exactly as a product and its error, added to S (C)
// by TwoSum; everything else goes into the tail in plain doubles:
//   sin: Cl dh + dl (Ch - Sh dh) + Ch q3 + Sh q2
//   cos: Cl - Sl dh - dl (Sh + Ch dh) + Ch q2 - Sh q3
// where q3 and q2 are the series of sin d - d and cos d - 1 in dh through
// d^7 and d^6 (the next terms are below 2^-81 and 2^-71 for |d| <= 2^-7),
// and the dl terms are d's part in them to first order. The bound, for
// sin r (cos r is at least 0.7 and every term below is smaller there): for
// j >= 1, r >= (j - 1/2)/64 >= a/2, so S <= 2 sin r and |d| <= 1/128 <=
// 1.12 sin r, and every term of the tail is at most 2^-13.7 sin r (the
// largest, Sh q2, is at most 2 sin r * 2^-15); for j = 0 (S = 0, C = 1) the
// tail is dl + q3 <= 2^-15.6 |r|. Each of the tail's 6 sums and 4 products
// errs by at most 2^-53 of its result, each series by at most 4 * 2^-53 of
// its value, and what is left out (Cl dl, Sl q2, C dl's second order terms,
// the coefficients' own rounding) stays below 2^-66 sin r: together less
// than 2^-63 sin r, with the reduction's 2^-73. The margin used, 2^-61 of
// hi, covers that and the rounding of the test itself (2^-53 of the tail).
//
// atan, for 2^-27 <= |x| <= 2^60. t = |x| (exact) or 1/|x| = th + tl (the
// remainder of the division exactly, then divided: tl's relative error is
// 2^-52, |tl| <= 2^-53 th). With j = round(64 th) and c = j/64, atan t =
// atan c + atan u, u = (t - c) / (1 + t c): th - c is exact (the two lie
// within a factor 2), 1 + t c is kept as a double-double (its product
// exact), and u = q + ul with q rounded and ul from the exact remainder,
// |ul| <= 2^-52 |u|, relative error below 2^-100. |u| <= 1/128, and the
// series u - u^3/3 + ... + u^9/9 leaves out less than 2^-80. As above, for
// j >= 1 atan c <= 2 atan t and |u| <= 1.28 atan t, every term of the tail
// (A's low part, ul, u (atan u / u - 1)) is at most 2^-15 atan t, and the
// tail's 3 sums and its product and series err by less than 2^-64 atan t.
// For |x| > 1 the result pi/2 - atan t is at least pi/4 >= atan t, so the
// two further sums keep the bound.

constexpr double kPlainErrorBound = 0x1p-61;
constexpr double kPlainSmallestR = 0x1p-24;

// The coefficients of the series, plain doubles (their rounding, 2^-54 of
// terms at most 2^-14 of the result, is within the bound).
constexpr double kSinD3 = -1.0 / 6;
constexpr double kSinD5 = 1.0 / 120;
constexpr double kSinD7 = -1.0 / 5040;
constexpr double kCosD2 = -0.5;
constexpr double kCosD4 = 1.0 / 24;
constexpr double kCosD6 = -1.0 / 720;

// x = (4n + quadrant) pi/2 + r, with r = rh + rl, or nothing where the
// double-double path must reduce x.
inline std::optional<Reduced> reducePlainly(double x) {
  if (!(std::fabs(x) < kCodyWaiteLimit)) return std::nullopt;
  const double k = nearestInteger(x * tables::kTwoOverPi);
  const double* part = tables::kPiOver2Parts;
  const double r0 = x - k * part[0];
  const DoubleDouble r1 = twoSum(r0, -(k * part[1]));
  if (!(std::fabs(r1.hi) >= kPlainSmallestR)) return std::nullopt;
  const double low = (r1.lo - k * part[2]) - k * part[3];
  return Reduced{static_cast<int>(static_cast<long long>(k) & 3), fastTwoSum(r1.hi, low)};
}

// sin r (cosine false) or cos r for 0 <= r <= pi/4 (1 + 2^-50), as hi and
// its tail.
inline DoubleDouble sinOrCosPlainly(DoubleDouble r, bool cosine) {
  const int j = static_cast<int>(nearestInteger(r.hi * 64));
  const double dh = r.hi - j * 0x1p-6;
  const double dl = r.lo;
  const double z = dh * dh;
  const double q3 = dh * z * (kSinD3 + z * (kSinD5 + z * kSinD7));
  const double q2 = z * (kCosD2 + z * (kCosD4 + z * kCosD6));
  const double sh = tables::kSinOfJ64[j][0];
  const double sl = tables::kSinOfJ64[j][1];
  const double ch = tables::kCosOfJ64[j][0];
  const double cl = tables::kCosOfJ64[j][1];
  if (!cosine) {
    const DoubleDouble p = twoProduct(ch, dh);
    const DoubleDouble y = twoSum(sh, p.hi);
    const double tail = y.lo + p.lo + sl + cl * dh + dl * (ch - sh * dh) + ch * q3 + sh * q2;
    return {y.hi, tail};
  }
  const DoubleDouble p = twoProduct(sh, dh);
  const DoubleDouble y = twoSum(ch, -p.hi);
  const double tail = y.lo - p.lo + cl - sl * dh - dl * (sh + ch * dh) + ch * q2 - sh * q3;
  return {y.hi, tail};
}

inline std::optional<double> sinePlainly(double x, int quarterTurns) {
  const std::optional<Reduced> reduced = reducePlainly(x);
  if (!reduced) return std::nullopt;
  const int quadrant = (reduced->quadrant + quarterTurns) & 3;
  const bool rNegative = reduced->r.hi < 0;
  const DoubleDouble r = rNegative ? neg(reduced->r) : reduced->r;
  DoubleDouble y = sinOrCosPlainly(r, quadrant % 2 == 1);
  // sin is odd, cos even; the second half turn negates both.
  if ((quadrant % 2 == 0 && rNegative) != (quadrant >= 2)) y = neg(y);
  return roundedSafely(y, kPlainErrorBound);
}

// atan x for 2^-27 <= |x| <= 2^60.
inline std::optional<double> atanPlainly(double x) {
  const double magnitude = std::fabs(x);
  const bool inverted = magnitude > 1;
  double th = magnitude;
  double tl = 0;
  if (inverted) {
    th = 1 / magnitude;
    // 1 - th |x| is exact after the exact product (the two nearly cancel).
    const DoubleDouble p = twoProduct(th, magnitude);
    tl = ((1 - p.hi) - p.lo) * th;
  }
  const int j = static_cast<int>(nearestInteger(th * 64));
  const double c = j * 0x1p-6;
  const double nh = th - c;
  // 1 + t c <= 2, its product with c exact.
  const DoubleDouble pc = twoProduct(th, c);
  const DoubleDouble den = fastTwoSum(1, pc.hi);
  const double dl = den.lo + (pc.lo + tl * c);
  const double inverse = 1 / den.hi;
  const double q = nh * inverse;
  // nh - q den.hi is exact (the two nearly cancel) after the exact product.
  const DoubleDouble pq = twoProduct(q, den.hi);
  const double ul = (((nh - pq.hi) - pq.lo) + tl - q * dl) * inverse;
  const double z = q * q;
  const double series =
      q * z *
      (-tables::kOneThird[0] +
       z * (tables::kOneFifth[0] + z * (-tables::kOneSeventh[0] + z * (1.0 / 9))));
  const DoubleDouble a = twoSum(tables::kAtanOfJ64[j][0], q);
  DoubleDouble y{a.hi, a.lo + tables::kAtanOfJ64[j][1] + ul + series};
  if (inverted) {
    const DoubleDouble h = twoSum(tables::kPiOver2[0], -y.hi);
    y = {h.hi, h.lo + tables::kPiOver2[1] - y.lo};
  }
  if (x < 0) y = neg(y);
  return roundedSafely(y, kPlainErrorBound);
}

// ---------------------------------------------------------------------------
// The cases that need no path, and the functions: the plain path first.

inline std::optional<double> sineWithoutWork(double x, int quarterTurns) {
  if (!std::isfinite(x)) return kNaN;
  if (quarterTurns == 0 && std::fabs(x) < kSinIsX) return x;
  if (quarterTurns == 1 && std::fabs(x) < kCosIsOne) return 1.0;
  return std::nullopt;
}

inline std::optional<double> atanWithoutWork(double x) {
  if (std::isnan(x)) return kNaN;
  if (std::fabs(x) < kAtanIsX) return x;
  if (std::fabs(x) > kAtanIsHalfPi) return x < 0 ? -tables::kPiOver2[0] : tables::kPiOver2[0];
  return std::nullopt;
}

inline double sinePlainlyFirst(double x, int quarterTurns) {
  if (const auto easy = sineWithoutWork(x, quarterTurns)) return *easy;
  if (const auto plain = sinePlainly(x, quarterTurns)) return *plain;
  return detail::sineCarefully(x, quarterTurns);
}

inline double atanPlainlyFirst(double x) {
  if (const auto easy = atanWithoutWork(x)) return *easy;
  if (const auto plain = atanPlainly(x)) return *plain;
  return detail::atanCarefully(x);
}

}  // namespace
}  // namespace vendra::trig
