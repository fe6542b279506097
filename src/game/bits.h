// A double's bits, which tell apart what == does not (0 and -0, NaNs).
#pragma once

#include <cstdint>
#include <cstring>

namespace vendra {

// (std::bit_cast is missing from the C++ library of the browser build.)
inline std::uint64_t bitsOf(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace vendra
