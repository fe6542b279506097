// The game's own sine, cosine and arc tangent: correctly rounded, so every
// build gives the same bits whatever its C library does.
#pragma once

namespace vendra::trig {

// Each returns the double nearest to the exact value (ties cannot occur).
// NaN and the infinities give NaN (atan(±inf) is ±pi/2); every NaN comes
// back as the one quiet NaN with bits 0x7ff8000000000000.
double sin(double x);
double cos(double x);
double atan(double x);

namespace detail {

// The slow exact path alone, which the double-double path falls back to
// when its result lies too near the middle between two doubles. For the
// tests: it must give the same bits as the other paths everywhere.
double sinSlow(double x);
double cosSlow(double x);
double atanSlow(double x);

// The double-double path (with the slow path behind it) alone, which the
// functions above fall back to when their plain result lies too near the
// middle between two doubles; likewise it must give the same bits.
double sinDoubleDouble(double x);
double cosDoubleDouble(double x);
double atanDoubleDouble(double x);

// The plain path alone: its result, or NaN where it leaves the argument to
// the double-double path. With `fused`, the build for processors with a
// fused multiply-add, when hasFusedPath(); both must give the same bits.
bool hasFusedPath();
double sinPlain(double x, bool fused);
double cosPlain(double x, bool fused);
double atanPlain(double x, bool fused);

}  // namespace detail

}  // namespace vendra::trig
