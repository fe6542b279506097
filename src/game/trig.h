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

// The slow exact path alone, which the functions above fall back to when
// their fast result lies too near the middle between two doubles. For the
// tests: it must give the same bits as the fast path everywhere.
double sinSlow(double x);
double cosSlow(double x);
double atanSlow(double x);

}  // namespace detail

}  // namespace vendra::trig
