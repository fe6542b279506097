// The window's 32 x 32 icon, drawn in the program itself.
#pragma once

#include <SDL2/SDL_surface.h>

#include <array>
#include <cstdint>

namespace vendra::host {

inline constexpr int kIconSize = 32;

// The icon's pixels, row by row from the top, as 0xAARRGGBB.
std::array<std::uint32_t, kIconSize * kIconSize> iconPixels();

// The icon as a new 32-bit surface with alpha; the caller frees it. Null when
// SDL cannot make the surface.
SDL_Surface* makeIconSurface();

}  // namespace vendra::host
