// The game's sine, cosine and arc tangent, correctly rounded and built from
// plain IEEE double and integer arithmetic only, so that every build of the
// game computes the same bits.
//
// How it works. Each function first takes the plain path (trig_plain.h): a
// result in plain doubles, hi plus a small tail, with a proven relative
// error below 2^-63. When every value within 2^-61 of it rounds to the same
// double, that double is the correctly rounded result; so it is for about
// 99.4% of the game's calls. Otherwise the function computes its result as
// a double-double (an unevaluated sum hi + lo of two doubles, about 106
// bits) whose relative error is far below 2^-80, the double-double path
// below, and rounds hi + lo to a double, again when every value within the
// error bound rounds to the same double. Otherwise (measured: twice in 150
// million calls) the result is computed again by a slow path in 320-bit
// fixed point, whose relative error is below 2^-200, far beyond what the
// hardest known cases of these functions (the doubles whose values lie
// nearest to the middle between two doubles) need; its rounding is taken as
// it is.
//
// Double-doubles rest on error-free transformations: the sum and the product
// of two doubles, each given exactly as a double plus its rounding error
// (TwoSum; Dekker's product with Veltkamp's splitting, since the game builds
// with -ffp-contract=off and for processors without a fused multiply-add;
// trig_fused.cpp builds the plain path once more with one, for x86-64
// processors that have it: the product and its error are exact either way,
// so the bits are the same).
//
// The double-double path. sin and cos reduce x to r = x - k pi/2, |r| <= pi/4:
// - small |x| (below 2^20) by Cody-Waite: k * pi/2 is taken away in four
//   parts whose products with k are exact or made exact, so r comes out as a
//   double-double; what the parts leave out of pi/2 (below 2^-150) bounds
//   the error, which is too large only when r is tiny (x next to a multiple
//   of pi/2), and then
// - Payne-Hanek reduction takes over, as it does for every larger |x|: the
//   exact integer product of x's 53-bit significand with a window of 320
//   bits of 2/pi (from a table of 1408 bits, enough for the largest double)
//   gives x * 2/pi modulo 4 with 265 correct bits after the point.
// Then r = a + d with a = j/64 from a table of sin(a), cos(a), |d| <= 1/128,
// and sin r = sin a + (sin a (cos d - 1) + cos a sin d), likewise cos r; sin d
// and cos d - 1 are their Taylor series, the leading terms in double-double.
//
// atan reduces |x| > 1 to pi/2 - atan(1/|x|), then with c = j/64 nearest to
// t: atan t = atan c + atan u, u = (t - c) / (1 + t c), |u| <= 1/128, and
// atan u is its Taylor series.
//
// The slow path does the same in fixed point (Payne-Hanek alone; a table of
// atan(j/16); reciprocals by Newton's iteration) with series run until their
// terms vanish. The constants come from tools/trig/make_tables.py.
#include "game/trig.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "game/trig_plain.h"
#include "game/trig_tables.h"

namespace vendra::trig {

namespace {

// The double-double path's relative error is far below this; a result is
// taken only when everything within twice this distance of it rounds the
// same.
constexpr double kFastErrorBound = 0x1p-80;

// Cody-Waite reduction trusts its r only when |r| is at least this (its
// absolute error is below 2^-130).
constexpr double kCodyWaiteSmallestR = 0x1p-30;

// ---------------------------------------------------------------------------
// Fixed point for the exact reduction and the slow path: a sign and a
// magnitude of 32 integer bits and 320 fraction bits in 32-bit limbs, least
// significant first. Operations truncate below 2^-320.

constexpr int kFractionBits = 320;
constexpr int kFractionLimbs = kFractionBits / 32;
constexpr int kLimbs = kFractionLimbs + 1;

struct Fixed {
  std::array<std::uint32_t, kLimbs> limb{};
  bool negative = false;
};

Fixed fromLimbs(const std::uint32_t (&limbs)[kLimbs]) {
  Fixed f;
  std::copy(std::begin(limbs), std::end(limbs), f.limb.begin());
  return f;
}

bool isZero(const Fixed& a) {
  return std::all_of(a.limb.begin(), a.limb.end(), [](std::uint32_t l) { return l == 0; });
}

// The 32 bits of a little-endian limb array from bit `position` on; bits
// outside the array read as zero.
std::uint32_t bits32At(const std::uint32_t* limbs, int count, int position) {
  const int index = position >= 0 ? position / 32 : -((31 - position) / 32);
  const int shift = position - 32 * index;
  const auto limbAt = [&](int i) -> std::uint64_t { return i >= 0 && i < count ? limbs[i] : 0; };
  const std::uint64_t pair = (limbAt(index + 1) << 32) | limbAt(index);
  return static_cast<std::uint32_t>(pair >> shift);
}

std::uint64_t bits64At(const std::uint32_t* limbs, int count, int position) {
  return (static_cast<std::uint64_t>(bits32At(limbs, count, position + 32)) << 32) |
         bits32At(limbs, count, position);
}

// Whether any bit below `position` is set.
bool anyBitBelow(const Fixed& a, int position) {
  if (position <= 0) return false;
  const int whole = std::min(position / 32, kLimbs);
  for (int i = 0; i < whole; ++i)
    if (a.limb[i] != 0) return true;
  const int rest = position - 32 * whole;
  return whole < kLimbs && rest > 0 && (a.limb[whole] & ((std::uint32_t{1} << rest) - 1)) != 0;
}

// The index of the highest set bit, -1 for zero.
int highestBit(const Fixed& a) {
  for (int i = kLimbs - 1; i >= 0; --i)
    if (a.limb[i] != 0) return 32 * i + 31 - std::countl_zero(a.limb[i]);
  return -1;
}

int compareMagnitudes(const Fixed& a, const Fixed& b) {
  for (int i = kLimbs - 1; i >= 0; --i)
    if (a.limb[i] != b.limb[i]) return a.limb[i] < b.limb[i] ? -1 : 1;
  return 0;
}

// |a| + |b| with a's sign.
Fixed addMagnitudes(const Fixed& a, const Fixed& b) {
  Fixed r;
  r.negative = a.negative;
  std::uint64_t carry = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint64_t t = std::uint64_t{a.limb[i]} + b.limb[i] + carry;
    r.limb[i] = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  return r;
}

// |a| - |b| with a's sign, for |a| >= |b|.
Fixed subtractMagnitudes(const Fixed& a, const Fixed& b) {
  Fixed r;
  r.negative = a.negative;
  std::uint64_t borrow = 0;
  for (int i = 0; i < kLimbs; ++i) {
    const std::uint64_t t = std::uint64_t{a.limb[i]} - b.limb[i] - borrow;
    r.limb[i] = static_cast<std::uint32_t>(t);
    borrow = t >> 63;
  }
  return r;
}

Fixed operator-(Fixed a) {
  a.negative = !a.negative;
  return a;
}

Fixed operator+(const Fixed& a, const Fixed& b) {
  if (a.negative == b.negative) return addMagnitudes(a, b);
  return compareMagnitudes(a, b) >= 0 ? subtractMagnitudes(a, b) : subtractMagnitudes(b, a);
}

Fixed operator-(const Fixed& a, const Fixed& b) {
  return a + (-b);
}

Fixed operator*(const Fixed& a, const Fixed& b) {
  std::array<std::uint32_t, 2 * kLimbs> product{};
  for (int i = 0; i < kLimbs; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < kLimbs; ++j) {
      const std::uint64_t t = std::uint64_t{a.limb[i]} * b.limb[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    product[i + kLimbs] = static_cast<std::uint32_t>(carry);
  }
  Fixed r;
  r.negative = a.negative != b.negative;
  std::copy(product.begin() + kFractionLimbs, product.begin() + kFractionLimbs + kLimbs,
            r.limb.begin());
  return r;
}

Fixed divideBySmall(const Fixed& a, std::uint32_t divisor) {
  Fixed r;
  r.negative = a.negative;
  std::uint64_t remainder = 0;
  for (int i = kLimbs - 1; i >= 0; --i) {
    const std::uint64_t t = (remainder << 32) | a.limb[i];
    r.limb[i] = static_cast<std::uint32_t>(t / divisor);
    remainder = t % divisor;
  }
  return r;
}

Fixed shiftedRight(const Fixed& a, int bits) {
  Fixed r;
  r.negative = a.negative;
  for (int i = 0; i < kLimbs; ++i) r.limb[i] = bits32At(a.limb.data(), kLimbs, 32 * i + bits);
  return r;
}

// x in fixed point, exactly when its bits all lie at or above 2^-320;
// |x| < 2^32.
Fixed fixedFromDouble(double x) {
  Fixed r;
  r.negative = std::signbit(x);
  if (x == 0) return r;
  int exponent;
  const double mantissa = std::frexp(std::fabs(x), &exponent);
  std::uint64_t significand = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  int position = exponent - 53 + kFractionBits;  // of the significand's lowest bit
  if (position < 0) {
    significand = position > -64 ? significand >> -position : 0;
    position = 0;
  }
  const int index = position / 32;
  const int shift = position % 32;
  const std::uint64_t low = significand << shift;
  const std::uint64_t high = shift == 0 ? 0 : significand >> (64 - shift);
  const std::uint32_t parts[3] = {static_cast<std::uint32_t>(low),
                                  static_cast<std::uint32_t>(low >> 32),
                                  static_cast<std::uint32_t>(high)};
  for (int i = 0; i < 3; ++i)
    if (index + i < kLimbs) r.limb[index + i] = parts[i];
  return r;
}

// a rounded to a double: to nearest, ties to even when `rounded`, else
// towards zero. a is zero or at least 2^-320, far above the subnormals.
double toDouble(const Fixed& a, bool rounded) {
  const int top = highestBit(a);
  if (top < 0) return a.negative ? -0.0 : 0.0;
  const std::uint64_t window = bits64At(a.limb.data(), kLimbs, top - 63);
  std::uint64_t significand = window >> 11;
  if (rounded && (window >> 10 & 1) != 0 &&
      ((window & 0x3ff) != 0 || anyBitBelow(a, top - 63) || (significand & 1) != 0))
    ++significand;
  const double magnitude = std::ldexp(static_cast<double>(significand), top - 52 - kFractionBits);
  return a.negative ? -magnitude : magnitude;
}

// 1/d for d > 0 by Newton's iteration y <- y + y (1 - d y), from the
// double's 53 bits: four steps pass 320.
Fixed reciprocal(const Fixed& d) {
  const Fixed one = fixedFromDouble(1.0);
  Fixed y = fixedFromDouble(1.0 / toDouble(d, true));
  for (int step = 0; step < 4; ++step) y = y + y * (one - d * y);
  return y;
}

// ---------------------------------------------------------------------------
// Payne-Hanek reduction: x * 2/pi = 4n + quadrant + fraction, |fraction| <= 1/2.

struct ExactReduction {
  int quadrant;
  Fixed fraction;
};

constexpr int kWindowLimbs = 10;
constexpr int kWindowBits = 32 * kWindowLimbs;

// The bits of 2/pi from the one of weight 2^-first on, 32 of them.
std::uint32_t twoOverPiBits(int first) {
  const int index = (first - 1) / 32;
  const int shift = (first - 1) % 32;
  const std::uint32_t high = tables::kTwoOverPiBits[index] << shift;
  return shift == 0 ? high : high | tables::kTwoOverPiBits[index + 1] >> (32 - shift);
}

// For finite |x| >= 1/2.
ExactReduction reduceExactly(double x) {
  int exponent;
  const double mantissa = std::frexp(std::fabs(x), &exponent);
  const std::uint64_t significand = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int e = exponent - 53;  // |x| = significand * 2^e
  // Bits of 2/pi of weight 2^-i for i < e - 1 add multiples of 4 to x * 2/pi.
  const int first = std::max(1, e - 1);

  std::array<std::uint32_t, kWindowLimbs> window;
  for (int i = 0; i < kWindowLimbs; ++i)
    window[i] = twoOverPiBits(first + kWindowBits - 32 * (i + 1));
  const std::uint32_t significandLimbs[2] = {static_cast<std::uint32_t>(significand),
                                             static_cast<std::uint32_t>(significand >> 32)};
  constexpr int kProductLimbs = kWindowLimbs + 2;
  std::array<std::uint32_t, kProductLimbs> product{};
  for (int i = 0; i < 2; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < kWindowLimbs; ++j) {
      const std::uint64_t t =
          std::uint64_t{significandLimbs[i]} * window[j] + product[i + j] + carry;
      product[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    product[i + kWindowLimbs] = static_cast<std::uint32_t>(carry);
  }

  // The product's bits below `point` are the fraction of |x| * 2/pi.
  const int point = first + kWindowBits - 1 - e;
  const auto bit = [&](int position) {
    return static_cast<int>(bits32At(product.data(), kProductLimbs, position) & 1);
  };
  ExactReduction r;
  r.quadrant = 2 * bit(point + 1) + bit(point);
  for (int i = 0; i < kFractionLimbs; ++i)
    r.fraction.limb[i] = bits32At(product.data(), kProductLimbs, point - kFractionBits + 32 * i);
  if (bit(point - 1) != 0) {
    r.quadrant += 1;
    r.fraction = subtractMagnitudes(fixedFromDouble(1.0), r.fraction);
    r.fraction.negative = true;
  }
  r.quadrant &= 3;
  if (x < 0) {
    r.quadrant = (4 - r.quadrant) & 3;
    r.fraction.negative = !r.fraction.negative;
  }
  return r;
}

// ---------------------------------------------------------------------------
// The fast path.

// Taylor coefficients whose terms weigh less than 2^-50 against the first,
// so a double is precise enough.
constexpr double kInverseFactorial7 = 1.0 / 5040;
constexpr double kInverseFactorial8 = 1.0 / 40320;
constexpr double kInverseFactorial9 = 1.0 / 362880;
constexpr double kInverseFactorial10 = 1.0 / 3628800;
constexpr double kInverseFactorial11 = 1.0 / 39916800;
constexpr double kInverseFactorial12 = 1.0 / 479001600;

// r = fraction * pi/2 as a double-double.
DoubleDouble radiansOf(Fixed fraction) {
  double parts[3];
  for (double& part : parts) {
    part = toDouble(fraction, false);
    fraction = fraction - fixedFromDouble(part);
  }
  return mul(add(fastTwoSum(parts[0], parts[1]), parts[2]), fromPair(tables::kPiOver2));
}

Reduced reduce(double x) {
  const double magnitude = std::fabs(x);
  if (magnitude <= tables::kPiOver4[0]) return {0, {x, 0}};
  if (magnitude < kCodyWaiteLimit) {
    const double k = nearestInteger(x * tables::kTwoOverPi);
    const double* part = tables::kPiOver2Parts;
    // Exact: k * part[0] has at most 53 bits and lies within a factor 2 of x.
    const double r0 = x - k * part[0];
    DoubleDouble r = twoSum(r0, -(k * part[1]));
    r = add(r, -(k * part[2]));
    r = add(r, neg(twoProduct(k, part[3])));
    if (std::fabs(r.hi) >= kCodyWaiteSmallestR)
      return {static_cast<int>(static_cast<long long>(k) & 3), r};
  }
  const ExactReduction exact = reduceExactly(x);
  return {exact.quadrant, radiansOf(exact.fraction)};
}

// For |r| <= pi/4 (a little more after rounding): r = a + d, a = j/64.
struct SinCosParts {
  int j;
  DoubleDouble sinD;
  DoubleDouble cosDMinusOne;
};

SinCosParts sinCosParts(DoubleDouble r) {
  SinCosParts p;
  p.j = static_cast<int>(nearestInteger(r.hi * 64));
  // Exact: r.hi lies within a factor 2 of j/64.
  const DoubleDouble d = twoSum(r.hi - p.j * 0x1p-6, r.lo);
  const DoubleDouble z = mul(d, d);

  // sin d = d + d z (-1/3! + z (1/5! + z (-1/7! + z (1/9! - z/11!))))
  const double sinTail =
      -kInverseFactorial7 + z.hi * (kInverseFactorial9 - z.hi * kInverseFactorial11);
  DoubleDouble s = add(fromPair(tables::kInverseFactorial5), z.hi * sinTail);
  s = add(neg(fromPair(tables::kInverseFactorial3)), mul(z, s));
  p.sinD = add(d, mul(d, mul(z, s)));

  // cos d - 1 = z (-1/2 + z (1/4! + z (-1/6! + z (1/8! - z (1/10! - z/12!)))))
  const double cosTail =
      kInverseFactorial8 - z.hi * (kInverseFactorial10 - z.hi * kInverseFactorial12);
  DoubleDouble c = add(neg(fromPair(tables::kInverseFactorial6)), z.hi * cosTail);
  c = add(fromPair(tables::kInverseFactorial4), mul(z, c));
  c = add(DoubleDouble{-0.5, 0}, mul(z, c));
  p.cosDMinusOne = mul(z, c);
  return p;
}

DoubleDouble sinOfReduced(DoubleDouble r) {
  const bool negative = r.hi < 0;
  const SinCosParts p = sinCosParts(negative ? neg(r) : r);
  DoubleDouble s = p.sinD;
  if (p.j != 0) {
    const DoubleDouble sinA = fromPair(tables::kSinOfJ64[p.j]);
    const DoubleDouble cosA = fromPair(tables::kCosOfJ64[p.j]);
    s = add(sinA, add(mul(sinA, p.cosDMinusOne), mul(cosA, p.sinD)));
  }
  return negative ? neg(s) : s;
}

DoubleDouble cosOfReduced(DoubleDouble r) {
  const SinCosParts p = sinCosParts(r.hi < 0 ? neg(r) : r);
  if (p.j == 0) return add(p.cosDMinusOne, 1.0);
  const DoubleDouble sinA = fromPair(tables::kSinOfJ64[p.j]);
  const DoubleDouble cosA = fromPair(tables::kCosOfJ64[p.j]);
  return add(cosA, add(mul(cosA, p.cosDMinusOne), neg(mul(sinA, p.sinD))));
}

// ---------------------------------------------------------------------------
// The slow path.

// The series of sin and cos for 0 <= r <= pi/4 + a little.
Fixed sinSeries(const Fixed& r) {
  const Fixed square = r * r;
  Fixed sum = r;
  Fixed term = r;
  for (std::uint32_t n = 1; !isZero(term); ++n) {
    term = divideBySmall(term * square, (2 * n) * (2 * n + 1));
    sum = n % 2 == 1 ? sum - term : sum + term;
  }
  return sum;
}

Fixed cosSeries(const Fixed& r) {
  const Fixed square = r * r;
  Fixed sum = fixedFromDouble(1.0);
  Fixed term = sum;
  for (std::uint32_t n = 1; !isZero(term); ++n) {
    term = divideBySmall(term * square, (2 * n - 1) * (2 * n));
    sum = n % 2 == 1 ? sum - term : sum + term;
  }
  return sum;
}

// sin x for quarterTurns 0, cos x (= sin(x + pi/2)) for 1; finite x with
// |x| >= 2^-27.
double sineExactly(double x, int quarterTurns) {
  int quadrant = 0;
  Fixed r;
  if (std::fabs(x) <= tables::kPiOver4[0]) {
    r = fixedFromDouble(x);
  } else {
    const ExactReduction exact = reduceExactly(x);
    quadrant = exact.quadrant;
    r = exact.fraction * fromLimbs(tables::kFixedPiOver2);
  }
  quadrant = (quadrant + quarterTurns) & 3;
  const bool rNegative = r.negative;
  r.negative = false;
  Fixed value = quadrant % 2 == 1 ? cosSeries(r) : sinSeries(r);
  if (quadrant % 2 == 0 && rNegative) value = -value;
  if (quadrant >= 2) value = -value;
  return toDouble(value, true);
}

// For 2^-27 <= |x| <= 2^60.
double atanExactly(double x) {
  const Fixed one = fixedFromDouble(1.0);
  const double magnitude = std::fabs(x);
  const bool inverted = magnitude > 1;
  Fixed t;
  if (inverted) {
    int exponent;
    const double mantissa = std::frexp(magnitude, &exponent);
    t = shiftedRight(reciprocal(fixedFromDouble(mantissa)), exponent);
  } else {
    t = fixedFromDouble(magnitude);
  }
  const int j = static_cast<int>(nearestInteger(toDouble(t, true) * 16));
  const Fixed c = fixedFromDouble(j / 16.0);
  const Fixed u = (t - c) * reciprocal(one + t * c);

  // atan u = u - u^3/3 + u^5/5 - ..., |u| <= 1/32
  const Fixed square = u * u;
  Fixed sum = u;
  Fixed power = u;
  for (std::uint32_t n = 1; !isZero(power); ++n) {
    power = power * square;
    const Fixed term = divideBySmall(power, 2 * n + 1);
    sum = n % 2 == 1 ? sum - term : sum + term;
  }
  sum = fromLimbs(tables::kFixedAtanOfJ16[j]) + sum;
  if (inverted) sum = fromLimbs(tables::kFixedPiOver2) - sum;
  const double result = toDouble(sum, true);
  return x < 0 ? -result : result;
}

}  // namespace

namespace detail {

// The double-double path and the slow path behind it.
double sineCarefully(double x, int quarterTurns) {
  const Reduced reduced = reduce(x);
  const int quadrant = (reduced.quadrant + quarterTurns) & 3;
  DoubleDouble y = quadrant % 2 == 1 ? cosOfReduced(reduced.r) : sinOfReduced(reduced.r);
  if (quadrant >= 2) y = neg(y);
  if (const auto result = roundedSafely(y, 2 * kFastErrorBound)) return *result;
  return sineExactly(x, quarterTurns);
}

double atanCarefully(double x) {
  const double magnitude = std::fabs(x);
  const bool inverted = magnitude > 1;
  const DoubleDouble t = inverted ? divide({1, 0}, {magnitude, 0}) : DoubleDouble{magnitude, 0};
  const int j = static_cast<int>(nearestInteger(t.hi * 64));
  const double c = j * 0x1p-6;
  // Exact: t.hi lies within a factor 2 of c.
  const DoubleDouble u = divide(twoSum(t.hi - c, t.lo), add(mul(t, c), 1.0));
  const DoubleDouble z = mul(u, u);

  // atan u = u + u z (-1/3 + z (1/5 + z (-1/7 + z (1/9 - z (1/11 - z (1/13 - z (1/15 - z/17)))))))
  const double h = z.hi;
  const double tail = 1.0 / 9 - h * (1.0 / 11 - h * (1.0 / 13 - h * (1.0 / 15 - h * (1.0 / 17))));
  DoubleDouble s = add(neg(fromPair(tables::kOneSeventh)), h * tail);
  s = add(fromPair(tables::kOneFifth), mul(z, s));
  s = add(neg(fromPair(tables::kOneThird)), mul(z, s));
  DoubleDouble y = add(fromPair(tables::kAtanOfJ64[j]), add(u, mul(u, mul(z, s))));
  if (inverted) y = add(fromPair(tables::kPiOver2), neg(y));
  if (x < 0) y = neg(y);
  if (const auto result = roundedSafely(y, 2 * kFastErrorBound)) return *result;
  return atanExactly(x);
}

}  // namespace detail

namespace {

// Whether the plain path's build with fused multiply-add runs here, decided
// from what the processor has as the program starts. Before that (a call
// from another file's static initialisation) it reads false: Dekker's
// product, the same bits.
#if defined(VENDRA_TRIG_FUSED)
const bool kFused = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("fma") != 0;
}();
#else
constexpr bool kFused = false;
#endif

}  // namespace

double sin(double x) {
#if defined(VENDRA_TRIG_FUSED)
  if (kFused) return detail::sinFused(x);
#endif
  return sinePlainlyFirst(x, 0);
}

double cos(double x) {
#if defined(VENDRA_TRIG_FUSED)
  if (kFused) return detail::cosFused(x);
#endif
  return sinePlainlyFirst(x, 1);
}

double atan(double x) {
#if defined(VENDRA_TRIG_FUSED)
  if (kFused) return detail::atanFused(x);
#endif
  return atanPlainlyFirst(x);
}

namespace {

// The cases that need no path, then one path alone.
double sineBy(double x, int quarterTurns, double (*path)(double, int)) {
  if (const auto easy = sineWithoutWork(x, quarterTurns)) return *easy;
  return path(x, quarterTurns);
}

double atanBy(double x, double (*path)(double)) {
  if (const auto easy = atanWithoutWork(x)) return *easy;
  return path(x);
}

// The plain path alone, NaN where it declines.
double sinePlainlyOrNaN(double x, int quarterTurns) {
  return sinePlainly(x, quarterTurns).value_or(kNaN);
}

double atanPlainlyOrNaN(double x) {
  return atanPlainly(x).value_or(kNaN);
}

#if defined(VENDRA_TRIG_FUSED)
double sinePlainlyFusedOrNaN(double x, int quarterTurns) {
  return detail::sinePlainlyFused(x, quarterTurns).value_or(kNaN);
}

double atanPlainlyFusedOrNaN(double x) {
  return detail::atanPlainlyFused(x).value_or(kNaN);
}
#else
// Without the fused build, its requests take the other.
constexpr auto sinePlainlyFusedOrNaN = sinePlainlyOrNaN;
constexpr auto atanPlainlyFusedOrNaN = atanPlainlyOrNaN;
#endif

}  // namespace

namespace detail {

double sinSlow(double x) {
  return sineBy(x, 0, sineExactly);
}

double cosSlow(double x) {
  return sineBy(x, 1, sineExactly);
}

double atanSlow(double x) {
  return atanBy(x, atanExactly);
}

double sinDoubleDouble(double x) {
  return sineBy(x, 0, sineCarefully);
}

double cosDoubleDouble(double x) {
  return sineBy(x, 1, sineCarefully);
}

double atanDoubleDouble(double x) {
  return atanBy(x, atanCarefully);
}

bool hasFusedPath() {
  return kFused;
}

double sinPlain(double x, bool fused) {
  return sineBy(x, 0, fused ? sinePlainlyFusedOrNaN : sinePlainlyOrNaN);
}

double cosPlain(double x, bool fused) {
  return sineBy(x, 1, fused ? sinePlainlyFusedOrNaN : sinePlainlyOrNaN);
}

double atanPlain(double x, bool fused) {
  return atanBy(x, fused ? atanPlainlyFusedOrNaN : atanPlainlyOrNaN);
}

}  // namespace detail

}  // namespace vendra::trig
