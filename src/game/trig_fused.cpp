// The game's sin, cos and atan once more, built for processors with a fused
// multiply-add (the build gives this file -mfma on x86-64, and trig.cpp
// calls it where the processor has the instruction): the plain path's exact
// products become one instruction each, with the same bits. Elsewhere this
// file is empty.
#include "game/trig.h"

#if defined(VENDRA_TRIG_FUSED) && defined(__FMA__)
#include "game/trig_plain.h"

namespace vendra::trig::detail {

double sinFused(double x) {
  return sinePlainlyFirst(x, 0);
}

double cosFused(double x) {
  return sinePlainlyFirst(x, 1);
}

double atanFused(double x) {
  return atanPlainlyFirst(x);
}

std::optional<double> sinePlainlyFused(double x, int quarterTurns) {
  return sinePlainly(x, quarterTurns);
}

std::optional<double> atanPlainlyFused(double x) {
  return atanPlainly(x);
}

}  // namespace vendra::trig::detail
#endif
