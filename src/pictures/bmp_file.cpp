// Loading BMP picture files on the desktop: the loader of bmp_read.cpp, with
// SDL2's reader for the kinds it does not decode itself.
#include "pictures/bmp_file.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace gfx {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL2's reader (no video, no window) for a file whose header has been
// checked and promises `width` x `height` pixels.
Bitmap decodeWithSdl(std::span<const std::uint8_t> bytes, const std::string& name, int width,
                     int height) {
  SDL_ClearError();
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!memory) throw PictureError(name + ": cannot decode: " + SDL_GetError());
  SurfacePtr decoded(SDL_LoadBMP_RW(memory, 1));
  if (!decoded) throw PictureError(name + ": cannot decode: " + SDL_GetError());
  if (decoded->w != width || decoded->h != height) {
    throw PictureError(name + ": decoded size " + std::to_string(decoded->w) + " x " +
                       std::to_string(decoded->h) + " differs from the header's " +
                       std::to_string(width) + " x " + std::to_string(height));
  }
  SurfacePtr rgb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGB888, 0));
  if (!rgb) throw PictureError(name + ": cannot convert: " + SDL_GetError());

  Bitmap out(rgb->w, rgb->h);
  if (SDL_LockSurface(rgb.get()) != 0) {
    throw PictureError(name + ": cannot convert: " + SDL_GetError());
  }
  for (int y = 0; y < rgb->h; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::size_t>(y) * rgb->pitch);
    Colour* dst = out.row(y);
    for (int x = 0; x < rgb->w; ++x) dst[x] = src[x] & 0x00FFFFFFu;
  }
  SDL_UnlockSurface(rgb.get());
  return out;
}

}  // namespace

Bitmap loadBmp(const std::filesystem::path& file) {
  return loadBmpWith(file, decodeWithSdl);
}

Bitmap decodeBmp(std::span<const std::uint8_t> bytes, const std::string& name) {
  return decodeBmpWith(bytes, name, decodeWithSdl);
}

}  // namespace gfx
