// Writing BMP picture files: plain C++ with no decoder behind it, so every
// build of the game (the browser's too) saves pictures the same way.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

#include "gfx/bmp_file.h"

namespace gfx {

// A plain 24-bit bottom-up BMP with a 40-byte header, the kind every
// picture editor reads.
void saveBmp(const Bitmap& bitmap, const std::filesystem::path& file) {
  const std::string name = file.string();
  if (bitmap.empty()) throw PictureError(name + ": cannot write an empty picture");
  // Rows are padded to a multiple of four bytes: width 5 needs 15 and takes 16, width 4 takes
  // exactly 12. The 64-bit sums let the size check below see the true total.
  const std::uint64_t stride = (static_cast<std::uint64_t>(bitmap.width()) * 3 + 3) / 4 * 4;
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(bitmap.height());
  const std::uint64_t fileSize = 54 + imageSize;
  if (fileSize > 0xFFFFFFFFu) throw PictureError(name + ": picture too large for a BMP file");

  std::array<std::uint8_t, 54> header{};
  // Both helpers store the low byte first, whatever the machine's own byte order.
  auto put16 = [&header](std::size_t at, std::uint32_t v) {
    header[at] = static_cast<std::uint8_t>(v);
    header[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&header](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // Fields not set below stay zero, among them the compression field at 30, which means plain
  // pixels.
  header[0] = 'B';
  header[1] = 'M';
  put32(2, static_cast<std::uint32_t>(fileSize));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(bitmap.width()));
  put32(22, static_cast<std::uint32_t>(bitmap.height()));
  put16(26, 1);
  put16(28, 24);
  put32(34, static_cast<std::uint32_t>(imageSize));
  put32(38, 2835);  // 72 dots per inch
  put32(42, 2835);

  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw PictureError(name + ": cannot write: " + std::generic_category().message(errno));
  bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
  // One buffer serves all rows. The pixel loop writes only the first 3 * width bytes, so the
  // padding stays zero.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(stride), 0);
  // A positive height in the header means the bottom row comes first.
  for (int y = bitmap.height() - 1; ok && y >= 0; --y) {
    const Colour* src = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      line[3 * x] = static_cast<std::uint8_t>(src[x]);
      line[3 * x + 1] = static_cast<std::uint8_t>(src[x] >> 8);
      line[3 * x + 2] = static_cast<std::uint8_t>(src[x] >> 16);
    }
    ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
  }
  // Taken before fclose, which may change errno.
  const int writeErr = ok ? 0 : errno;
  // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
  const bool closed = std::fclose(out) == 0;
  if (!ok || !closed) {
    const int err = ok ? errno : writeErr;
    std::error_code ignored;
    // Removes the partial file; the error_code form keeps a failed removal from replacing the
    // PictureError.
    std::filesystem::remove(file, ignored);
    throw PictureError(name + ": cannot write: " + std::generic_category().message(err));
  }
}

}  // namespace gfx
