// Telling the player about errors: on stderr and in an error box.
#pragma once

#include <SDL2/SDL_video.h>

#include <cstdint>
#include <functional>
#include <string>

namespace vendra::host {

// The caption of every box and the prefix of every message on stderr.
inline constexpr const char* kTitle = "Vendra";

// Writes "Vendra: message" on stderr and, when `showBox`, shows the message
// in a modal error box captioned "Vendra" over `parent` (may be null) and
// waits until it is dismissed: SDL's box where the desktop can show it, else
// the program's own. `refreshParent` redraws the parent when the box
// uncovers it.
void reportError(const std::string& message, bool showBox, SDL_Window* parent = nullptr,
                 const std::function<void()>& refreshParent = {});

// SDL's clock (SDL_GetTicks) when the last error box was dismissed, 0 before
// any: the window's focus lost to a box of the game's own is no pause.
std::uint32_t lastBoxDismissed();

// The video driver SDL picked is a real display, not an offscreen or dummy
// stand-in that SDL falls back to when there is none.
bool isRealDisplayDriver(const char* driverName);

}  // namespace vendra::host
