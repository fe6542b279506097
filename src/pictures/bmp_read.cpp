// Reading BMP picture files without a decoder library: the file handling,
// every header checked by hand on the raw bytes (players replace the
// pictures), and the decoding of 24-bit pictures, the kind every editor
// writes and all of the game's; other kinds go to the decoder the caller
// gives (SDL2's reader on the desktop, the picture pack in the browser).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <new>
#include <system_error>
#include <vector>

#include "pictures/bmp_file.h"
#include "pictures/posix_file.h"

namespace gfx {
namespace {

// No picture of the game comes near this; a bigger file is refused unread.
constexpr std::uint64_t kMaxFileBytes = 64u << 20;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;

constexpr std::size_t kFileHeaderSize = 14;

int openPicture(const std::filesystem::path& file, const std::string& name) {
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) throw PictureError(name + ": cannot open: " + errnoText(errno));
  return fd;
}

// The size of the open file, refusing anything but a regular file of at
// most kMaxFileBytes. Reads are bounded by this size seen at opening.
std::uint64_t pictureFileSize(int fd, const std::string& name) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) throw PictureError(name + ": cannot read: " + errnoText(errno));
  if (S_ISDIR(info.st_mode)) throw PictureError(name + ": not a file but a directory");
  if (!S_ISREG(info.st_mode)) throw PictureError(name + ": not a regular file");
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > kMaxFileBytes) {
    throw PictureError(name + ": too large (" + std::to_string(size) +
                       " bytes; a picture file may have at most 64 MiB)");
  }
  return size;
}

// Reads up to `length` bytes from `offset` on; fewer only where the file
// ends (it may have shrunk since it was opened).
std::size_t readAt(int fd, std::uint64_t offset, std::uint8_t* into, std::size_t length,
                   const std::string& name) {
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw PictureError(name + ": cannot read: " + errnoText(errno));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int32_t i32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int32_t>(u32(b, at));
}

bool knownHeaderSize(std::uint32_t size) {
  // 12 OS/2 1.x core, 40 info, 52 and 56 (v2, v3), 64 OS/2 2.x, 108 v4, 124 v5.
  for (const std::uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    if (size == known) return true;
  }
  return false;
}

// A mask is sound when its bits are one contiguous run inside the pixel.
bool contiguousMask(std::uint32_t mask, int bits) {
  if (mask == 0) return false;
  if (bits < 32 && (mask >> bits) != 0) return false;
  const std::uint32_t low = mask & (~mask + 1);  // the lowest set bit
  const std::uint32_t shifted = mask / low;      // now of the form 0..01..1
  return (shifted & (shifted + 1)) == 0;
}

struct Geometry {
  std::int64_t width = 0;
  std::int64_t height = 0;  // always positive; topDown tells the row order
  bool topDown = false;
  // 24 bits a pixel without compression, the kind every editor writes (and
  // all of the game's pictures): decoded here, by no other decoder.
  bool plainTrueColour = false;
  std::uint64_t pixelOffset = 0;
};

// The headers, the colour masks and everything checkHeader reads lie in a
// file's first bytes; the colour table and the pixels are only measured.
constexpr std::size_t kHeaderBytes = kFileHeaderSize + 124 + 12;

// Checks everything a decoder would trust, and returns the size the
// decoded picture must have. `b` holds the file's first bytes, at least
// kHeaderBytes of them or the whole file; `size` is the file's size. Throws
// PictureError naming the first fault.
Geometry checkHeader(std::span<const std::uint8_t> b, std::uint64_t size, const std::string& name) {
  auto fault = [&name](const std::string& what) { return PictureError(name + ": " + what); };
  if (size == 0) throw fault("empty file");
  if (size < 2 || b[0] != 'B' || b[1] != 'M') throw fault("not a BMP file (bad signature)");
  if (size < kFileHeaderSize + 4) {
    throw fault("truncated header (" + std::to_string(size) + " bytes)");
  }
  const std::uint32_t dibSize = u32(b, kFileHeaderSize);
  if (!knownHeaderSize(dibSize)) {
    throw fault("unsupported header size " + std::to_string(dibSize));
  }
  if (size < kFileHeaderSize + dibSize) {
    throw fault("truncated header (" + std::to_string(size) + " bytes, the header needs " +
                std::to_string(kFileHeaderSize + dibSize) + ")");
  }
  const bool core = dibSize == 12;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bpp = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t imageSize = 0;
  std::uint64_t coloursUsed = 0;
  if (core) {
    width = u16(b, 18);
    height = u16(b, 20);
    planes = u16(b, 22);
    bpp = u16(b, 24);
  } else {
    width = i32(b, 18);
    height = i32(b, 22);
    planes = u16(b, 26);
    bpp = u16(b, 28);
    compression = u32(b, 30);
    imageSize = u32(b, 34);
    coloursUsed = u32(b, 46);
  }
  if (planes != 1) throw fault("bad plane count " + std::to_string(planes));
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    throw fault("unsupported bit depth " + std::to_string(bpp));
  }
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  const bool bitfields = compression == kBiBitfields;
  if (compression > kBiBitfields || (bitfields && dibSize == 64)) {
    // An OS/2 2.x header gives 3 another meaning (Huffman coding).
    throw fault("unsupported compression " + std::to_string(compression));
  }
  if ((compression == kBiRle8 && bpp != 8) || (compression == kBiRle4 && bpp != 4) ||
      (bitfields && bpp != 16 && bpp != 32)) {
    throw fault("compression " + std::to_string(compression) + " does not fit a bit depth of " +
                std::to_string(bpp));
  }
  if (width <= 0) throw fault("bad width " + std::to_string(width));
  if (height == 0) throw fault("bad height 0");
  const bool topDown = height < 0;
  height = topDown ? -height : height;
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    throw fault("too large (" + std::to_string(width) + " x " + std::to_string(height) +
                " pixels; at most " + std::to_string(kMaxPictureSide) + " a side)");
  }
  if (topDown && rle) throw fault("a run-length coded picture cannot be top-down");

  const std::uint64_t maxColours = bpp <= 8 ? (1u << bpp) : 256u;
  if (coloursUsed > maxColours) {
    throw fault("bad colour count " + std::to_string(coloursUsed) + " for " + std::to_string(bpp) +
                " bits per pixel");
  }
  // Pictures of 8 bits or fewer always carry a colour table; deeper ones
  // may carry an (unused) one of coloursUsed entries.
  const std::uint64_t colours = (bpp <= 8 && coloursUsed == 0) ? maxColours : coloursUsed;

  std::uint64_t headersEnd = kFileHeaderSize + dibSize;
  if (bitfields && dibSize == 40) headersEnd += 12;  // the three masks follow the header
  if (headersEnd > size) {
    throw fault("truncated header (" + std::to_string(size) + " bytes, the colour masks need " +
                std::to_string(headersEnd) + ")");
  }
  if (bitfields) {
    const int bits = bpp;
    const std::uint32_t r = u32(b, 54);
    const std::uint32_t g = u32(b, 58);
    const std::uint32_t bl = u32(b, 62);
    const std::uint32_t a = dibSize >= 56 ? u32(b, 66) : 0;
    const bool alphaOk = a == 0 || contiguousMask(a, bits);
    if (!contiguousMask(r, bits) || !contiguousMask(g, bits) || !contiguousMask(bl, bits) ||
        !alphaOk || (r & g) != 0 || (r & bl) != 0 || (g & bl) != 0 || ((r | g | bl) & a) != 0) {
      throw fault("bad colour masks");
    }
  }
  const std::uint64_t paletteEnd = headersEnd + colours * (core ? 3u : 4u);
  if (paletteEnd > size) {
    throw fault("colour table of " + std::to_string(colours) +
                " entries runs beyond the end of the file");
  }
  const std::uint64_t offset = u32(b, 10);
  if (offset < paletteEnd) {
    throw fault("pixel data offset " + std::to_string(offset) +
                " lies inside the header (the pixels may start at " + std::to_string(paletteEnd) +
                " at the earliest)");
  }
  if (offset >= size) {
    throw fault("pixel data offset " + std::to_string(offset) + " beyond the end of the file (" +
                std::to_string(size) + " bytes)");
  }
  if (rle) {
    if (imageSize != 0 && offset + imageSize > size) {
      throw fault("pixel data beyond the end of the file (" + std::to_string(imageSize) +
                  " bytes from " + std::to_string(offset) + ", the file has " +
                  std::to_string(size) + ")");
    }
  } else {
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
    const std::uint64_t need = stride * static_cast<std::uint64_t>(height);
    if (offset + need > size) {
      throw fault("pixel data beyond the end of the file (" + std::to_string(need) +
                  " bytes from " + std::to_string(offset) + ", the file has " +
                  std::to_string(size) + ")");
    }
  }
  return Geometry{width, height, topDown, bpp == 24 && compression == kBiRgb, offset};
}

// The bytes of one row of 24-bit pixels: blue, green, red, padded to four.
std::size_t trueColourStride(const Geometry& geometry) {
  return (static_cast<std::size_t>(geometry.width) * 3 + 3) / 4 * 4;
}

// Converts `count` rows of 24-bit pixels at `source`, the file's rows from
// `fileRow` on (bottom row first unless top-down), into `out`.
void convertTrueColourRows(const std::uint8_t* source, int fileRow, int count,
                           const Geometry& geometry, Bitmap& out) {
  const std::size_t stride = trueColourStride(geometry);
  const int height = static_cast<int>(geometry.height);
  for (int i = 0; i < count; ++i, source += stride) {
    const int y = geometry.topDown ? fileRow + i : height - 1 - (fileRow + i);
    const std::uint8_t* pixel = source;
    Colour* row = out.row(y);
    for (int x = 0; x < out.width(); ++x, pixel += 3) row[x] = rgb(pixel[2], pixel[1], pixel[0]);
  }
}

// checkHeader has made sure that every row is in `b`.
Bitmap decodeTrueColour(std::span<const std::uint8_t> b, const Geometry& geometry) {
  Bitmap out(static_cast<int>(geometry.width), static_cast<int>(geometry.height));
  convertTrueColourRows(b.data() + geometry.pixelOffset, 0, out.height(), geometry, out);
  return out;
}

// Reads the rows of a 24-bit picture straight from the file a slice at a
// time, without the whole file in memory: the big backgrounds load with
// half the memory touched.
Bitmap readTrueColour(int fd, const Geometry& geometry, const std::string& name) {
  constexpr std::size_t kSliceBytes = 64 * 1024;
  const std::size_t stride = trueColourStride(geometry);
  const int rowsPerSlice = static_cast<int>(std::max<std::size_t>(1, kSliceBytes / stride));
  std::vector<std::uint8_t> slice(static_cast<std::size_t>(rowsPerSlice) * stride);
  Bitmap out(static_cast<int>(geometry.width), static_cast<int>(geometry.height));
  for (int fileRow = 0; fileRow < out.height(); fileRow += rowsPerSlice) {
    const int count = std::min(rowsPerSlice, out.height() - fileRow);
    const std::size_t length = static_cast<std::size_t>(count) * stride;
    const std::uint64_t at = geometry.pixelOffset + static_cast<std::uint64_t>(fileRow) * stride;
    if (readAt(fd, at, slice.data(), length, name) != length) {
      throw PictureError(name + ": pixel data beyond the end of the file (it shrank while read)");
    }
    convertTrueColourRows(slice.data(), fileRow, count, geometry, out);
  }
  return out;
}

}  // namespace

Bitmap loadBmpWith(const std::filesystem::path& file, const BmpDecoder& other) try {
  const std::string name = file.string();
  const int fd = openPicture(file, name);
  const FileCloser closer(fd);
  const std::uint64_t size = pictureFileSize(fd, name);
  std::array<std::uint8_t, kHeaderBytes> head{};
  const std::size_t headLength =
      readAt(fd, 0, head.data(),
             static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeaderBytes)), name);
  const Geometry expected = checkHeader(std::span(head.data(), headLength),
                                        headLength < kHeaderBytes ? headLength : size, name);
  if (expected.plainTrueColour) return readTrueColour(fd, expected, name);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  bytes.resize(readAt(fd, 0, bytes.data(), bytes.size(), name));
  return decodeBmpWith(bytes, name, other);
} catch (const std::bad_alloc&) {
  throw PictureError(file.string() + ": not enough memory to load it");
}

Bitmap decodeBmpWith(std::span<const std::uint8_t> bytes, const std::string& name,
                     const BmpDecoder& other) try {
  if (bytes.size() > kMaxFileBytes) {
    throw PictureError(name + ": too large (" + std::to_string(bytes.size()) +
                       " bytes; a picture file may have at most 64 MiB)");
  }
  const Geometry expected =
      checkHeader(bytes.first(std::min(bytes.size(), kHeaderBytes)), bytes.size(), name);
  if (expected.plainTrueColour) return decodeTrueColour(bytes, expected);
  return other(bytes, name, static_cast<int>(expected.width), static_cast<int>(expected.height));
} catch (const std::bad_alloc&) {
  throw PictureError(name + ": not enough memory to load it");
}

}  // namespace gfx
