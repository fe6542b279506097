// The player's key: made once on the player's machine, 256 random bits
// written as 64 hex digits, kept in the settings (the page: its storage)
// and sent only in the board's Authorization header. Nothing shows it or
// writes it to a log.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace vendra::board {

inline constexpr std::size_t kKeyBytes = 32;

// Fills the bytes with random ones from the system's generator; false when
// it could not.
using RandomBytes = std::function<bool(std::span<unsigned char>)>;
// The platform's generator: getentropy(), which is the kernel's on Linux
// and crypto.getRandomValues() in the browser.
bool systemRandomBytes(std::span<unsigned char> bytes);

// A new key; empty when the generator failed (then no board is joined).
std::string makePlayerKey(const RandomBytes& random = systemRandomBytes);
// Whether a key read back from the settings is one this game made (64
// lower-case hex digits); any other is replaced by a new one.
bool validPlayerKey(std::string_view key);
// The key kept, or a new one when none is kept or it is not valid.
std::string keptOrNewKey(std::string_view kept, const RandomBytes& random = systemRandomBytes);

}  // namespace vendra::board
