// Reading and writing BMP picture files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>

#include "gfx/bitmap.h"

namespace gfx {

// A picture file that is missing, unreadable or not a sound BMP. The
// message names the file and says what is wrong with it.
class PictureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The largest width or height accepted from a picture file.
constexpr int kMaxPictureSide = 4096;

// Decodes a picture of a kind the loader does not decode itself (anything
// but 24 bits a pixel without compression): the whole file, its name for
// messages, and the size its header gives, checked before. Throws
// PictureError naming the file when it cannot.
using BmpDecoder = std::function<Bitmap(std::span<const std::uint8_t> bytes,
                                        const std::string& name, int width, int height)>;

// Loads a BMP file of any common kind (1, 4, 8, 16, 24 or 32 bits, RLE,
// top-down, old and new headers) into a 32-bit bitmap. The header is checked
// by hand on the raw bytes first; 24-bit pictures are decoded here, the
// other kinds by SDL2's reader. Throws PictureError on any fault.
Bitmap loadBmp(const std::filesystem::path& file);

// The same as loadBmp for the bytes of a file already in memory; `name`
// names the picture in error messages.
Bitmap decodeBmp(std::span<const std::uint8_t> bytes, const std::string& name);

// loadBmp and decodeBmp with `other` in the place of SDL2's reader: the same
// file handling, checks and messages, for a build without SDL2 (bmp_read.cpp).
Bitmap loadBmpWith(const std::filesystem::path& file, const BmpDecoder& other);
Bitmap decodeBmpWith(std::span<const std::uint8_t> bytes, const std::string& name,
                     const BmpDecoder& other);

// Writes the bitmap as a 24-bit BMP. Throws PictureError when the file
// cannot be written.
void saveBmp(const Bitmap& bitmap, const std::filesystem::path& file);

}  // namespace gfx
