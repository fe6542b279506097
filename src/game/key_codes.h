// The key codes of the keys with a game meaning, as every front end hands
// them to the key handlers (the desktop's virtual-key codes).
#pragma once

namespace vendra {

inline constexpr int kKeyCtrl = 17;   // drops the bomb
inline constexpr int kKeySpace = 32;  // fires a shot
inline constexpr int kKeyLeft = 37;   // slower
inline constexpr int kKeyUp = 38;     // nose up
inline constexpr int kKeyRight = 39;  // faster
inline constexpr int kKeyDown = 40;   // nose down

}  // namespace vendra
