// The player's key.
#include "board_client/player_key.h"

#include <unistd.h>

#include <array>

namespace vendra::board {

// Turns random bytes into a hex key and decides whether a stored one can be reused: keptOrNewKey()
// returns a kept key that passes validPlayerKey() and otherwise makePlayerKey()'s result, which is
// empty when the generator fails.
bool systemRandomBytes(std::span<unsigned char> bytes) {
  // getentropy() gives at most 256 bytes a call.
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t part = std::min<std::size_t>(256, bytes.size() - done);
    if (getentropy(bytes.data() + done, part) != 0) return false;
    done += part;
  }
  return true;
}

std::string makePlayerKey(const RandomBytes& random) {
  std::array<unsigned char, kKeyBytes> bytes{};
  // Calling an empty std::function would throw, so that case is tested first and also gives an
  // empty key.
  if (!random || !random(bytes)) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  key.reserve(2 * bytes.size());
  for (const unsigned char b : bytes) {
    // High half first: 0xA7 is written "a7".
    key += kHex[b >> 4];
    key += kHex[b & 0xF];
  }
  bytes.fill(0);
  return key;
}

bool validPlayerKey(std::string_view key) {
  if (key.size() != 2 * kKeyBytes) return false;
  for (const char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string keptOrNewKey(std::string_view kept, const RandomBytes& random) {
  if (validPlayerKey(kept)) return std::string(kept);
  return makePlayerKey(random);
}

}  // namespace vendra::board
