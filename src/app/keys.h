// The table from SDL key events to the game's key codes.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <optional>

#include "game/key_codes.h"

namespace vendra::host {

// Keys missing from the table get 1024 + their scancode, a range no table
// row uses, so every key still has a code of its own.
inline constexpr int kUnlistedKeyBase = 1024;

// The game's code for a key press or release, or nothing when the window
// keeps the event for itself: Tab without Ctrl or Alt moves the keyboard
// focus on a desktop form and reaches no handler.
std::optional<int> gameKeyCode(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers);

// F11, or Enter with Alt held: the keys that switch the window between
// fullscreen and windowed.
bool isFullscreenKey(SDL_Keycode key, Uint16 modifiers);

}  // namespace vendra::host
