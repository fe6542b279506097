// The window's 32 x 32 icon: the ground-attack plane in side view, flying
// to the right, drawn as character art over a small palette.
#include "app/icon.h"

#include <cstring>
#include <string_view>

namespace vendra::host {

namespace {

struct PaletteEntry {
  char symbol;
  std::uint32_t argb;
};

constexpr PaletteEntry kPalette[] = {
    {'.', 0x00000000},  // clear
    {'k', 0xFF1E2414},  // outline
    {'d', 0xFF3F4A22},  // olive shade
    {'g', 0xFF6B7A35},  // olive body
    {'l', 0xFF9DAE5A},  // olive light
    {'c', 0xFF9FD8F0},  // canopy glass
    {'w', 0xFFF4F4F0},  // glint, roundel white
    {'r', 0xFFC8281E},  // roundel red
    {'y', 0xFFF0C020},  // propeller tips
    {'s', 0xFF8C8C8C},  // propeller disc
    {'o', 0xFFF08020},  // exhaust flame
};

constexpr std::string_view kArt[kIconSize] = {
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "..kkk...........................", "..kgdk..........kkkkk...........",
    "..kggdk........kccwcck..........", "..kgggdk......kcccwccck.......y.",
    "..kggggdk....kcccccccck.......s.", "..kgggggdkkkkkkkkkkkkkkkkkkk.ks.",
    "..kllllllllllllllllllllllllkkks.", ".kgggggggggggggwwwggggggggggkkks",
    ".kggggggggggggwrrrwggggggggggkks", ".kdgggggggggggwrrrwgggggggggkkks",
    "..kddddddddgggwrrrwggggggggkk.s.", "...kkkkkdkkkdddwwwdddddddkkk..s.",
    "....okk..kglllllllllllgk......s.", "...oo.....kkddddddddddk.......y.",
    "...........kkkkkkkkkkkkk........", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
};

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
