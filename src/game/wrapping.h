// Integer bookkeeping that wraps around like the game's 32-bit counters do,
// instead of overflowing: a score pushed past its smallest value comes back
// from the top.
#pragma once

#include <cstdint>

namespace vendra {

// a + b in 32-bit two's complement, wrapping at the ends.
inline std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// a - b in 32-bit two's complement, wrapping at the ends.
inline std::int32_t wrappingSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

}  // namespace vendra
