// The window's 32 x 32 icon: the ground-attack plane in side view, flying
// to the right, drawn as character art over a small palette in
// tools/art/icon.py.
#include "app/icon.h"

#include <cstring>
#include <string_view>

namespace vendra::host {

namespace {

struct PaletteEntry {
  char symbol;
  std::uint32_t argb;
};

// kPalette and kArt, generated from the one drawing of the icon that also
// gives the desktop's icons.
#include "app/icon_art.inc"

constexpr bool inPalette(char symbol) {
  for (const PaletteEntry& entry : kPalette)
    if (entry.symbol == symbol) return true;
  return false;
}

// Every row is as wide as the icon and uses only the palette's symbols.
constexpr bool artIsWellFormed() {
  for (std::string_view row : kArt) {
    if (row.size() != kIconSize) return false;
    for (char symbol : row)
      if (!inPalette(symbol)) return false;
  }
  return true;
}
static_assert(artIsWellFormed(), "each icon row needs 32 symbols from the palette");

std::uint32_t colourOf(char symbol) {
  for (const PaletteEntry& entry : kPalette)
    if (entry.symbol == symbol) return entry.argb;
  return 0;
}

}  // namespace

std::array<std::uint32_t, kIconSize * kIconSize> iconPixels() {
  std::array<std::uint32_t, kIconSize * kIconSize> pixels{};
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) pixels[y * kIconSize + x] = colourOf(kArt[y][x]);
  return pixels;
}

SDL_Surface* makeIconSurface() {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  const auto pixels = iconPixels();
  for (int y = 0; y < kIconSize; ++y)
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                pixels.data() + y * kIconSize, kIconSize * sizeof(std::uint32_t));
  return surface;
}

}  // namespace vendra::host
