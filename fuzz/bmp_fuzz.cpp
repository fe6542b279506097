// Fuzzing the picture loader: any bytes as a BMP file, through the same
// header checks and SDL2 decoder that load the game's pictures at start.
//
// Invariant, checked for every input:
// - decodeBmp either gives a picture of 1 to 4096 pixels a side whose every
//   pixel is 0x00RRGGBB, or throws gfx::PictureError with a one-line message
//   that begins with the picture's name;
// - the same bytes decode to the same picture a second time: no pixel
//   depends on memory the decoder never wrote;
// - nothing else escapes (libFuzzer reports an escaped exception as a
//   crash), and AddressSanitizer and UndefinedBehaviorSanitizer see no fault.
// A broken invariant aborts with a message, which libFuzzer reports as a
// crash and saves the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "pictures/bmp_file.h"

namespace {

constexpr const char* kName = "fuzz.bmp";

[[noreturn]] void broken(const std::string& what) {
  std::fprintf(stderr, "bmp_fuzz: invariant broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  gfx::Bitmap picture;
  try {
    picture = gfx::decodeBmp(bytes, kName);
  } catch (const gfx::PictureError& e) {
    const std::string_view message = e.what();
    if (!message.starts_with(std::string(kName) + ": ") ||
        message.find('\n') != std::string_view::npos)
      broken("a refusal that does not name the picture on one line: " + std::string(message));
    return 0;
  }

  const int w = picture.width();
  const int h = picture.height();
  if (w < 1 || h < 1 || w > gfx::kMaxPictureSide || h > gfx::kMaxPictureSide)
    broken("a picture of " + std::to_string(w) + " x " + std::to_string(h));
  if (picture.pixels().size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
    broken("a picture whose pixels do not fill it");
  for (const gfx::Colour c : picture.pixels())
    if (c >> 24 != 0) broken("a pixel with a top byte: " + std::to_string(c));

  if (gfx::decodeBmp(bytes, kName).pixels() != picture.pixels())
    broken("the same bytes decoded to another picture");
  return 0;
}
