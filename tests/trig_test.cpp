// The game's sin, cos and atan against their correctly rounded values: a
// table of hard cases worked out with mpmath (tests/trig/cases.txt), and the
// fast and slow paths held to each other on random doubles.
#include "game/trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vendra::trig::detail::atanSlow;
using vendra::trig::detail::cosSlow;
using vendra::trig::detail::sinSlow;

struct Case {
  std::string group;
  std::string function;
  std::uint64_t argument;
  std::uint64_t expected;
};

std::vector<Case> hardCases() {
  const std::string path = VENDRA_SOURCE_DIR "/tests/trig/cases.txt";
  std::ifstream in(path);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::vector<Case> cases;
  std::string group, line;
  while (std::getline(in, line)) {
    if (line.rfind("# ", 0) == 0) {
      group = line.substr(2);
      continue;
    }
    std::istringstream fields(line);
    Case c{group, "", 0, 0};
    fields >> c.function >> std::hex >> c.argument >> c.expected;
    EXPECT_TRUE(fields && (c.function == "sin" || c.function == "cos" || c.function == "atan"))
        << path << ": unreadable line \"" << line << "\"";
    cases.push_back(c);
  }
  return cases;
}

using Function = double (*)(double);

std::uint64_t bitsOf(Function f, std::uint64_t argument) {
  return std::bit_cast<std::uint64_t>(f(std::bit_cast<double>(argument)));
}

void expectTable(Function sinF, Function cosF, Function atanF) {
  const std::vector<Case> cases = hardCases();
  ASSERT_FALSE(cases.empty());
  for (const Case& c : cases) {
    const Function f = c.function == "sin" ? sinF : c.function == "cos" ? cosF : atanF;
    const std::uint64_t got = bitsOf(f, c.argument);
    EXPECT_EQ(got, c.expected) << c.group << ": " << c.function << "(" << std::hexfloat
                               << std::bit_cast<double>(c.argument) << ") gave "
                               << std::bit_cast<double>(got) << ", not "
                               << std::bit_cast<double>(c.expected);
  }
}

TEST(TrigTest, HardCasesAreCorrectlyRounded) {
  expectTable(vendra::trig::sin, vendra::trig::cos, vendra::trig::atan);
}

TEST(TrigTest, SlowPathAloneRoundsHardCasesCorrectly) {
  expectTable(sinSlow, cosSlow, atanSlow);
}

// Random doubles: half of every size from 2^-30 to 2^1023, half in the
// game's range of headings.
std::vector<double> randomArguments(int count) {
  std::mt19937_64 generator(8);
  std::vector<double> out;
  for (int i = 0; i < count; ++i) {
    double x;
    if (i % 2 == 0) {
      const std::uint64_t significand = generator() >> 12;
      const std::uint64_t exponent = 1023 - 30 + generator() % (30 + 1024);
      x = std::bit_cast<double>(exponent << 52 | significand);
    } else {
      x = std::ldexp(static_cast<double>(generator() >> 11), -53) * 26;
    }
    out.push_back(generator() % 2 == 0 ? x : -x);
  }
  return out;
}

// The fast path and the slow path share only the exact reduction and the
// constants; they must give the same bits everywhere.
TEST(TrigTest, FastAndSlowPathsAgreeOnRandomDoubles) {
  for (const double x : randomArguments(5000)) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(vendra::trig::sin(x)),
              std::bit_cast<std::uint64_t>(sinSlow(x)))
        << "sin(" << std::hexfloat << x << ")";
    ASSERT_EQ(std::bit_cast<std::uint64_t>(vendra::trig::cos(x)),
              std::bit_cast<std::uint64_t>(cosSlow(x)))
        << "cos(" << std::hexfloat << x << ")";
    ASSERT_EQ(std::bit_cast<std::uint64_t>(vendra::trig::atan(x)),
              std::bit_cast<std::uint64_t>(atanSlow(x)))
        << "atan(" << std::hexfloat << x << ")";
  }
}

// Correct rounding keeps the symmetries exactly: sin and atan are odd, cos
// is even, for every double.
TEST(TrigTest, SymmetriesHoldExactly) {
  for (const double x : randomArguments(100000)) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(vendra::trig::sin(-x)),
              std::bit_cast<std::uint64_t>(-vendra::trig::sin(x)))
        << "sin(" << std::hexfloat << x << ")";
    ASSERT_EQ(std::bit_cast<std::uint64_t>(vendra::trig::cos(-x)),
              std::bit_cast<std::uint64_t>(vendra::trig::cos(x)))
        << "cos(" << std::hexfloat << x << ")";
    ASSERT_EQ(std::bit_cast<std::uint64_t>(vendra::trig::atan(-x)),
              std::bit_cast<std::uint64_t>(-vendra::trig::atan(x)))
        << "atan(" << std::hexfloat << x << ")";
  }
}

}  // namespace
