// The game's sin, cos and atan against their correctly rounded values: a
// table of hard cases worked out with mpmath (tests/trig/cases.txt), and the
// plain, double-double and slow paths held to each other on random doubles.
#include "game/trig.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The plain path answers nearly every call; wherever it answers it must
// give the double-double path's bits, and its two builds (Dekker's product
// and, where the processor has it, fused multiply-add) the same bits.
// Arguments: the random doubles above, the game's headings and ratios, and
// doubles next to the points where the paths change their table entry or
// quadrant (j/128, multiples of pi/2) or their reduction (2^-24, 2^20).
TEST(TrigTest, PlainPathAgreesWithTheDoubleDoublePath) {
  std::vector<double> arguments = randomArguments(60000);
  std::mt19937_64 generator(28);
  std::uniform_real_distribution<double> degrees(-720, 720), dx(-800, 800), dy(-600, 600);
  const auto near = [&](double x) {
    const auto bits = static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(x));
    return std::bit_cast<double>(static_cast<std::uint64_t>(bits + generator() % 2001 - 1000));
  };
  std::vector<double> game;
  for (int i = 0; i < 60000; ++i) {
    game.push_back(degrees(generator) / 57.29);
    game.push_back(dy(generator) / dx(generator));
    arguments.push_back(near(static_cast<double>(generator() % 129) / 128));
    arguments.push_back(1 / near(static_cast<double>(generator() % 128 + 1) / 128));
    arguments.push_back(near(static_cast<double>(generator() % 20001) * 0x1.921fb54442d18p0));
    arguments.push_back(near(i % 2 == 0 ? 0x1p-24 : 0x1p20));
  }
  arguments.insert(arguments.end(), game.begin(), game.end());
  using vendra::trig::detail::atanDoubleDouble;
  using vendra::trig::detail::atanPlain;
  using vendra::trig::detail::cosDoubleDouble;
  using vendra::trig::detail::cosPlain;
  using vendra::trig::detail::sinDoubleDouble;
  using vendra::trig::detail::sinPlain;
  const bool fused = vendra::trig::detail::hasFusedPath();
  struct Paths {
    const char* name;
    double (*plain)(double, bool);
    Function careful;
  };
  const Paths functions[] = {{"sin", sinPlain, sinDoubleDouble},
                             {"cos", cosPlain, cosDoubleDouble},
                             {"atan", atanPlain, atanDoubleDouble}};
  for (const Paths& f : functions) {
    for (const double x : arguments) {
      const std::uint64_t plain = std::bit_cast<std::uint64_t>(f.plain(x, false));
      if (fused) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(f.plain(x, true)), plain)
            << f.name << "(" << std::hexfloat << x << "): the fused build differs";
      }
      // The plain path's refusal is NaN; a NaN argument gives NaN anyway.
      if (std::isnan(std::bit_cast<double>(plain))) continue;
      ASSERT_EQ(plain, std::bit_cast<std::uint64_t>(f.careful(x)))
          << f.name << "(" << std::hexfloat << x << ")";
    }
    // Not a timing: on the game's own arguments the plain path must be the
    // one nearly every call takes (about 99.4%).
    const auto answered = std::count_if(game.begin(), game.end(),
                                        [&](double x) { return !std::isnan(f.plain(x, false)); });
    EXPECT_GT(answered, static_cast<long>(game.size() * 98 / 100)) << f.name;
  }
}

// The hard cases are where the plain path must decline or be right.
TEST(TrigTest, PlainPathDeclinesOrRoundsHardCasesCorrectly) {
  using vendra::trig::detail::hasFusedPath;
  for (const bool fused : {false, true}) {
    if (fused && !hasFusedPath()) continue;
    for (const Case& c : hardCases()) {
      const double x = std::bit_cast<double>(c.argument);
      const double got = c.function == "sin"   ? vendra::trig::detail::sinPlain(x, fused)
                         : c.function == "cos" ? vendra::trig::detail::cosPlain(x, fused)
                                               : vendra::trig::detail::atanPlain(x, fused);
      if (std::isnan(got) && !std::isnan(std::bit_cast<double>(c.expected))) continue;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(got), c.expected)
          << c.group << ": " << c.function << "(" << std::hexfloat << x << ")"
          << (fused ? " fused" : "");
    }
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
