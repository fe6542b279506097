// The picture pack: the game's pictures as the desktop's BMP loader decoded
// them, kept in one file of plain pixels that a build without a BMP decoder
// (the browser's) reads back. docs/picture-pack.md describes the format.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/picture_loader.h"
#include "gfx/bitmap.h"
#include "pictures/bmp_file.h"

namespace vendra::pack {

// The pack's file name inside a picture folder.
inline constexpr const char* kPackFile = "pictures.pack";

// The most entries a pack may hold (the game loads 50 files).
inline constexpr std::size_t kMaxEntries = 256;

// What a file held, as the pack keeps it: its size and a 64-bit FNV-1a
// hash of its bytes (a file that could not be read: 0 and the hash of
// nothing).
struct Content {
  std::uint32_t size = 0;
  std::uint64_t hash = 0xcbf29ce484222325u;
  friend bool operator==(const Content&, const Content&) = default;
};

// The content of `bytes`.
Content contentOf(std::span<const std::uint8_t> bytes);

// One answer of the loader for one file: the picture it decoded, or the
// fault it reported (its message with the leading "FOLDER/FILE: " taken off),
// with the content of the file it answered for.
struct PackEntry {
  std::string file;  // "bg.bmp"
  gfx::Bitmap picture;
  std::string fault;  // empty for a picture
  Content content;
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

// The entries of the pack file `name`. Throws gfx::PictureError naming it
// when it cannot be read.
std::vector<PackEntry> readPackFile(const std::string& name);

// A decoder for gfx::loadBmpWith that answers by a file's content: the
// picture (or the refusal) the desktop's loader made of the same bytes when
// `pack` was made. A file the pack does not hold is refused with a message
// naming it and `packName`.
gfx::BmpDecoder contentDecoder(std::shared_ptr<const std::vector<PackEntry>> pack,
                               const std::string& packName);

}  // namespace vendra::pack
