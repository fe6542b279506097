// Cost per call of the game's correctly rounded sin, cos and atan beside the
// C library's, on the game's arguments: headings of -720..720 degrees
// divided by 57.29, and the ratios the guns aim along.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "game/trig.h"

namespace {

constexpr int kArguments = 4096;

// Built once, on the first call, from a fixed seed, so the game's functions and the C library's
// meet the same values. 720 / 57.29 is about 12.57, two turns either way of zero.
const std::vector<double>& headings() {
  static const std::vector<double> values = [] {
    std::mt19937_64 generator(57);
    std::uniform_real_distribution<double> degrees(-720, 720);
    std::vector<double> v;
    for (int i = 0; i < kArguments; ++i) v.push_back(degrees(generator) / 57.29);
    return v;
  }();
  return values;
}

const std::vector<double>& ratios() {
  static const std::vector<double> values = [] {
    std::mt19937_64 generator(29);
    std::uniform_real_distribution<double> dx(-800, 800), dy(-600, 600);
    std::vector<double> v;
    // A dy of 300 over a dx of -400 gives -0.75; a dx near zero gives a very large ratio. The
    // language leaves open which draw comes first.
    for (int i = 0; i < kArguments; ++i) v.push_back(dy(generator) / dx(generator));
    return v;
  }();
  return values;
}

// F is a template argument, so the compiler can call it directly or inline it.
template <double (*F)(double)>
void run(benchmark::State& state, const std::vector<double>& arguments) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(arguments[i]));
    // Wraps from 4095 to 0; its cost is timed along with F's, for both libraries alike.
    i = (i + 1) % arguments.size();
  }
  state.SetItemsProcessed(state.iterations());
}

// std::sin is overloaded; these wrappers give run a plain double(double) function.
double libcSin(double x) {
  return std::sin(x);
}
double libcCos(double x) {
  return std::cos(x);
}
double libcAtan(double x) {
  return std::atan(x);
}

void BM_TrigSin(benchmark::State& s) {
  run<vendra::trig::sin>(s, headings());
}
void BM_LibcSin(benchmark::State& s) {
  run<libcSin>(s, headings());
}
void BM_TrigCos(benchmark::State& s) {
  run<vendra::trig::cos>(s, headings());
}
void BM_LibcCos(benchmark::State& s) {
  run<libcCos>(s, headings());
}
void BM_TrigAtan(benchmark::State& s) {
  run<vendra::trig::atan>(s, ratios());
}
void BM_LibcAtan(benchmark::State& s) {
  run<libcAtan>(s, ratios());
}

BENCHMARK(BM_TrigSin);
BENCHMARK(BM_LibcSin);
BENCHMARK(BM_TrigCos);
BENCHMARK(BM_LibcCos);
BENCHMARK(BM_TrigAtan);
BENCHMARK(BM_LibcAtan);

}  // namespace
