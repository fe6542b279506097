// Evaluates the game's trig functions for the checking scripts: each line
// "FUNCTION BITS" on stdin (BITS: the argument's 64 bits in hex) gives a line
// with the result's bits on stdout. FUNCTION is sin, cos or atan, or one of
// them with "_slow" for the slow path alone.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "game/trig.h"

namespace {

double fromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

std::uint64_t toBits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

}  // namespace

int main() {
  using namespace vendra::trig;
  struct Function {
    const char* name;
    double (*function)(double);
  };
  const Function functions[] = {{"sin", sin},
                                {"cos", cos},
                                {"atan", atan},
                                {"sin_slow", detail::sinSlow},
                                {"cos_slow", detail::cosSlow},
                                {"atan_slow", detail::atanSlow}};
  std::string name, bits;
  long line = 0;
  while (std::cin >> name >> bits) {
    ++line;
    const Function* chosen = nullptr;
    for (const Function& f : functions)
      if (name == f.name) chosen = &f;
    std::size_t used = 0;
    std::uint64_t argument = 0;
    try {
      argument = std::stoull(bits, &used, 16);
    } catch (const std::exception&) {
      used = 0;
    }
    if (chosen == nullptr || used != bits.size() || bits.size() > 16) {
      std::cerr << "trig_driver: line " << line << ": expected FUNCTION HEXBITS, got \"" << name
                << " " << bits << "\"\n";
      return 2;
    }
    std::printf("%016llx\n",
                static_cast<unsigned long long>(toBits(chosen->function(fromBits(argument)))));
  }
  if (!std::cin.eof()) {
    std::cerr << "trig_driver: unreadable input after line " << line << "\n";
    return 2;
  }
  return 0;
}
