// A one-off check of the game's sin, cos and atan against MPFR on millions of
// random arguments, counting the results that are not correctly rounded.
// Not part of the build or the tests: it needs Debian's libmpfr-dev, which
// the game does not. Build and run from the repository's root:
//
//   g++ -std=c++20 -O2 -ffp-contract=off -Isrc tools/trig/count_misses.cpp src/game/trig.cpp -lmpfr
//   -lgmp -o count_misses
//   ./count_misses [ARGUMENTS [SEED]]      (default 10000000 arguments, seed 1)
//
// Each argument goes through all three functions. A third of the arguments
// lie in the game's range (headings / 57.29; the guns' ratios for atan), a
// third are doubles of every size (random exponent and significand), a third
// lie within a few thousand places of a multiple of pi/2 (for atan: of its
// table points j/64 and their middles, and of 1).
#include <mpfr.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "game/trig.h"

namespace {

enum Kind { kGameRange, kEverySize, kNearHardPoints, kKinds };
const char* const kKindNames[kKinds] = {"game range", "every size", "near hard points"};

// The correctly rounded value of f(x) as a double, subnormals included.
double reference(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double x) {
  mpfr_t in, out;
  mpfr_init2(in, 53);
  mpfr_init2(out, 53);
  mpfr_set_d(in, x, MPFR_RNDN);
  const int ternary = f(out, in, MPFR_RNDN);
  mpfr_subnormalize(out, ternary, MPFR_RNDN);
  const double result = mpfr_get_d(out, MPFR_RNDN);
  mpfr_clear(in);
  mpfr_clear(out);
  return result;
}

// The double nearest to k * pi/2 + offset places.
double nearMultipleOfHalfPi(std::int64_t k, int offset) {
  mpfr_t v;
  mpfr_init2(v, 200);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_mul_si(v, v, static_cast<long>(k), MPFR_RNDN);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  double x = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  for (int i = 0; i < std::abs(offset); ++i)
    x = std::nextafter(x, offset > 0 ? INFINITY : -INFINITY);
  return x;
}

double nudged(double x, int places) {
  for (int i = 0; i < std::abs(places); ++i)
    x = std::nextafter(x, places > 0 ? INFINITY : -INFINITY);
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 10000000;
  const unsigned long seed = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
  if (count <= 0) {
    std::fprintf(stderr, "count_misses: ARGUMENTS must be a positive number\n");
    return 2;
  }
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  std::mt19937_64 generator(seed);
  const auto uniform = [&](double low, double high) {
    return low + (high - low) * std::ldexp(static_cast<double>(generator() >> 11), -53);
  };
  const auto anyDouble = [&] {
    // every finite double, its exponent uniform
    const std::uint64_t exponent = generator() % 2047;
    return std::bit_cast<double>((generator() & (std::uint64_t{1} << 63)) | exponent << 52 |
                                 generator() >> 12);
  };

  struct Function {
    const char* name;
    double (*ours)(double);
    int (*mpfr)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
  };
  const Function functions[3] = {{"sin", vendra::trig::sin, mpfr_sin},
                                 {"cos", vendra::trig::cos, mpfr_cos},
                                 {"atan", vendra::trig::atan, mpfr_atan}};
  long misses[3][kKinds] = {};
  long checked[3][kKinds] = {};
  int shown = 0;
  for (long i = 0; i < count; ++i) {
    const Kind kind = static_cast<Kind>(i % kKinds);
    double angle = 0, ratio = 0;
    switch (kind) {
      case kGameRange: {
        angle = uniform(-720, 720) / 57.29;
        const double heading = uniform(-720, 720) / 57.29;
        const double speed = static_cast<double>(generator() % 9);
        const double dx = uniform(-800, 800) - 50 * (std::cos(heading) * speed);
        const double dy = uniform(-600, 600) - 50 * (std::sin(heading) * speed);
        ratio = dx == 0 ? 1 : dy / dx;
        break;
      }
      case kEverySize:
        angle = anyDouble();
        ratio = anyDouble();
        break;
      case kNearHardPoints: {
        // k up to 2^20 most of the time, sometimes up to 2^62
        const int bits = generator() % 4 == 0 ? 62 : 20;
        const std::int64_t k =
            static_cast<std::int64_t>(generator() >> (64 - bits)) * (generator() % 2 ? 1 : -1);
        const int places = static_cast<int>(generator() % 4001) - 2000;
        angle = nearMultipleOfHalfPi(k == 0 ? 1 : k, places);
        const int j = static_cast<int>(generator() % 129);
        const double point = generator() % 8 == 0 ? 1.0 : j / 128.0;
        ratio = nudged(point, static_cast<int>(generator() % 201) - 100);
        if (generator() % 2) ratio = 1 / ratio;
        break;
      }
      case kKinds:
        break;
    }
    for (int f = 0; f < 3; ++f) {
      const double x = f == 2 ? ratio : angle;
      if (!std::isfinite(x)) continue;
      const double ours = functions[f].ours(x);
      const double want = reference(functions[f].mpfr, x);
      ++checked[f][kind];
      if (std::bit_cast<std::uint64_t>(ours) != std::bit_cast<std::uint64_t>(want)) {
        ++misses[f][kind];
        if (shown++ < 20)
          std::printf("miss: %s(%a) = %a, not %a\n", functions[f].name, x, ours, want);
      }
    }
  }
  long total = 0, totalChecked = 0;
  for (int f = 0; f < 3; ++f)
    for (int k = 0; k < kKinds; ++k) {
      std::printf("%-4s %-20s %10ld checked %6ld not correctly rounded\n", functions[f].name,
                  kKindNames[k], checked[f][k], misses[f][k]);
      total += misses[f][k];
      totalChecked += checked[f][k];
    }
  std::printf("%ld arguments, %ld results checked, %ld not correctly rounded\n", count,
              totalChecked, total);
  return total == 0 ? 0 : 1;
}
