// Secrets and their hashes: random tokens, SHA-256, the day's seed, and the
// replays' compression (OpenSSL's libcrypto and zlib).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vendra::board {

// `bytes` random bytes from the system's generator, as lower-case hex.
std::string randomHex(std::size_t bytes);
std::uint32_t randomSeed();
// SHA-256 of `text` as lower-case hex.
std::string sha256Hex(std::string_view text);
// The seed of a day: from HMAC-SHA256 of the date under the server's
// secret, so nobody can know it before the day.
std::uint32_t daySeed(std::string_view secret, std::string_view date);

// zlib's format; inflate refuses more than `limit` bytes out.
std::string deflate(std::string_view text);
std::string inflate(std::string_view packed, std::size_t limit);

}  // namespace vendra::board
