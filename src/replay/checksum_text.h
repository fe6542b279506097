// A checksum as a replay file writes it: 16 lower-case hex digits.
#pragma once

#include <cstdint>
#include <string>

namespace vendra::replay {

inline constexpr int kChecksumDigits = 16;

// Appends `value` as 16 lower-case hex digits, leading zeros included.
inline void appendChecksum(std::string& out, std::uint64_t value) {
  constexpr char kDigits[] = "0123456789abcdef";
  char text[kChecksumDigits];
  for (int i = kChecksumDigits - 1; i >= 0; --i) {
    text[i] = kDigits[value & 0xf];
    value >>= 4;
  }
  out.append(text, kChecksumDigits);
}

inline std::string checksumText(std::uint64_t value) {
  std::string text;
  appendChecksum(text, value);
  return text;
}

}  // namespace vendra::replay
