// Loading and saving BMP picture files through SDL2's reader and writer.
#include "gfx/bmp_file.h"

#include <SDL.h>

#include <fstream>
#include <vector>

namespace gfx {

// Moves pictures between BMP files and Bitmap, with an SDL surface as the go-between in both
// directions. Loading reads the whole file into memory, lets SDL decode it, then converts to
// 32-bit pixels so that one copy loop serves whatever depth the file had. Saving fills a 24-bit
// surface and hands it to SDL.
Bitmap loadBmp(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PictureError(name + ": cannot open");
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // The 1 makes SDL close rw even when decoding fails, so rw must not be used or closed after
  // this.
  SDL_Surface* raw = SDL_LoadBMP_RW(rw, 1);
  if (!raw) throw PictureError(name + ": cannot decode: " + SDL_GetError());
  SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
  SDL_FreeSurface(raw);
  if (!conv) throw PictureError(name + ": cannot convert: " + SDL_GetError());
  Bitmap out(conv->w, conv->h);
  SDL_LockSurface(conv);
  for (int y = 0; y < conv->h; ++y) {
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) +
                                                      static_cast<std::size_t>(y) * conv->pitch);
    Colour* dst = out.row(y);
    // The format leaves the top byte unused; clearing it keeps Colour's zero top byte, which
    // whole-value colour comparisons rely on.
    for (int x = 0; x < conv->w; ++x) dst[x] = src[x] & 0x00FFFFFFu;
  }
  SDL_UnlockSurface(conv);
  SDL_FreeSurface(conv);
  return out;
}

void saveBmp(const Bitmap& bitmap, const std::filesystem::path& file) {
  const std::string name = file.string();
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, bitmap.width(), bitmap.height(), 24, SDL_PIXELFORMAT_RGB24);
  if (!s) throw PictureError(name + ": cannot write: " + SDL_GetError());
  for (int y = 0; y < bitmap.height(); ++y) {
    // Rows are pitch bytes apart, which can exceed 3 * width.
    Uint8* dst = static_cast<Uint8*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
    const Colour* src = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      dst[3 * x] = static_cast<Uint8>(src[x] >> 16);
      dst[3 * x + 1] = static_cast<Uint8>(src[x] >> 8);
      dst[3 * x + 2] = static_cast<Uint8>(src[x]);
    }
  }
  const int rc = SDL_SaveBMP(s, name.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) throw PictureError(name + ": cannot write: " + SDL_GetError());
}

}  // namespace gfx
