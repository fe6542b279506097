// The picture pack: the game's pictures as the desktop's BMP loader decoded
// them, kept in one file of plain pixels that a build without a BMP decoder
// (the browser's) reads back. docs/picture-pack.md describes the format.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/game.h"
#include "gfx/bitmap.h"

namespace vendra::pack {

// The pack's file name inside a picture folder.
inline constexpr const char* kPackFile = "pictures.pack";

// The most entries a pack may hold (the game loads 50 files).
inline constexpr std::size_t kMaxEntries = 256;

// One answer of the loader for one file: the picture it decoded, or the
// fault it reported (its message with the leading "FOLDER/FILE: " taken off).
struct PackEntry {
  std::string file;  // "bg.bmp"
  gfx::Bitmap picture;
  std::string fault;  // empty for a picture
};

// The bytes of a pack holding `entries` in order.
std::vector<std::uint8_t> writePack(const std::vector<PackEntry>& entries);

// The entries of a pack. Throws gfx::PictureError naming `name` and the
// fault when the bytes are not a sound pack.
std::vector<PackEntry> readPack(std::span<const std::uint8_t> bytes, const std::string& name);

// A loader that answers from `entries` as the BMP loader answered for the
// folder the pack was made from, with `folder` in the place of that folder
// in its messages. A file the pack does not hold is a fault too.
PictureLoader packLoader(std::vector<PackEntry> entries, const std::string& folder);

// A loader that reads FOLDER/pictures.pack at once and then answers from it.
// Throws gfx::PictureError naming the pack when it cannot be read.
PictureLoader packFolder(const std::string& folder);

}  // namespace vendra::pack
