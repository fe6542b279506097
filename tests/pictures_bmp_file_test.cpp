// Tests of BMP loading and saving: every variant a paint program writes, and malformed files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "pictures/bmp_file.h"

namespace gfx {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;

// A small picture, row 0 at the top.
using Picture = std::vector<std::vector<Colour>>;

// Five columns (an odd row length, so rows need padding), three rows, four
// colours; no two neighbours in a row share a colour except in the runs.
const Picture kPicture = {
    {rgb(200, 30, 40), rgb(200, 30, 40), rgb(200, 30, 40), rgb(10, 120, 250), rgb(255, 0, 255)},
    {rgb(10, 120, 250), rgb(255, 0, 255), rgb(16, 16, 24), rgb(16, 16, 24), rgb(200, 30, 40)},
    {rgb(255, 0, 255), rgb(255, 0, 255), rgb(255, 0, 255), rgb(255, 0, 255), rgb(10, 120, 250)},
};
const std::vector<Colour> kPalette = {rgb(200, 30, 40), rgb(10, 120, 250), rgb(255, 0, 255),
                                      rgb(16, 16, 24)};

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// How one file variant is laid out.
struct Layout {
  const char* name;
  std::uint32_t headerSize;  // 12, 40, 52, 56, 64, 108 or 124
  int bpp;
  std::uint32_t compression = 0;
  bool topDown = false;
  std::uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  std::uint32_t coloursUsed = 0;  // 0: the full table for the depth
};

int paletteIndex(Colour c) {
  for (std::size_t i = 0; i < kPalette.size(); ++i)
    if (kPalette[i] == c) return static_cast<int>(i);
  return -1;
}

// The colour a 16-bit pixel value stands for after decoding, and the value
// that stands for a colour: channel bits taken from the top of each byte.
std::uint32_t packMasked(Colour c, std::uint32_t mask) {
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
  return (static_cast<std::uint32_t>(c) >> (8 - bits)) << shift & mask;
}
std::uint8_t expandChannel(std::uint32_t value, std::uint32_t mask) {
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
  const std::uint32_t v = (value & mask) >> shift;
  // Scaled to the full byte, rounded down, as SDL2's reader does.
  return static_cast<std::uint8_t>(v * 255 / ((1u << bits) - 1));
}

// One row of pixels in the file's encoding, padded to four bytes.
Bytes encodeRow(const Layout& l, const std::vector<Colour>& row) {
  Bytes out;
  if (l.bpp <= 8) {
    int acc = 0, used = 0;
    for (const Colour c : row) {
      acc = (acc << l.bpp) | paletteIndex(c);
      used += l.bpp;
      if (used == 8) {
        out.push_back(static_cast<std::uint8_t>(acc));
        acc = used = 0;
      }
    }
    if (used) out.push_back(static_cast<std::uint8_t>(acc << (8 - used)));
  } else {
    for (const Colour c : row) {
      std::uint32_t v = 0;
      if (l.bpp == 24 || (l.bpp == 32 && l.compression == 0)) {
        v = c;  // B, G, R (and an unused byte) in file order
      } else {
        // Without masks a 16-bit pixel is 5-5-5.
        const bool plain = l.compression == 0;
        v = packMasked(c >> 16 & 0xFF, plain ? 0x7C00 : l.redMask) |
            packMasked(c >> 8 & 0xFF, plain ? 0x03E0 : l.greenMask) |
            packMasked(c & 0xFF, plain ? 0x001F : l.blueMask) | l.alphaMask;
      }
      for (int i = 0; i < l.bpp / 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
  }
  while (out.size() % 4) out.push_back(0);
  return out;
}

// Run-length coding of the picture, bottom row first: a run for each
// stretch of equal colours, an absolute stretch for three or more single
// pixels in RLE8, end-of-line after each row and end-of-bitmap at the end.
Bytes encodeRle(const Layout& l, const Picture& pic) {
  Bytes out;
  for (auto row = pic.rbegin(); row != pic.rend(); ++row) {
    std::size_t x = 0;
    while (x < row->size()) {
      std::size_t run = 1;
      while (x + run < row->size() && (*row)[x + run] == (*row)[x]) ++run;
      if (l.bpp == 8 && run == 1 && x + 3 <= row->size()) {
        // Absolute mode: the next three pixels as they are, padded to a word.
        out.insert(out.end(), {0, 3});
        for (int i = 0; i < 3; ++i)
          out.push_back(static_cast<std::uint8_t>(paletteIndex((*row)[x + i])));
        out.push_back(0);
        x += 3;
        continue;
      }
      const auto index = static_cast<std::uint8_t>(paletteIndex((*row)[x]));
      out.push_back(static_cast<std::uint8_t>(run));
      out.push_back(l.bpp == 8 ? index : static_cast<std::uint8_t>(index << 4 | index));
      x += run;
    }
    out.insert(out.end(), {0, 0});
  }
  out.back() = 1;  // the last end-of-line becomes end-of-bitmap
  return out;
}

// A whole BMP file of the picture in the given layout.
Bytes buildBmp(const Layout& l, const Picture& pic = kPicture) {
  const int w = static_cast<int>(pic[0].size());
  const int h = static_cast<int>(pic.size());
  Bytes file(14 + l.headerSize, 0);
  file[0] = 'B';
  file[1] = 'M';
  put32(file, 14, l.headerSize);
  if (l.headerSize == 12) {
    put16(file, 18, w);
    put16(file, 20, h);
    put16(file, 22, 1);
    put16(file, 24, l.bpp);
  } else {
    put32(file, 18, w);
    put32(file, 22, l.topDown ? -h : h);
    put16(file, 26, 1);
    put16(file, 28, l.bpp);
    put32(file, 30, l.compression);
    put32(file, 46, l.coloursUsed);
    if (l.compression == kBitfields) {
      if (l.headerSize == 40) file.resize(file.size() + 12);
      put32(file, 54, l.redMask);
      put32(file, 58, l.greenMask);
      put32(file, 62, l.blueMask);
      if (l.headerSize >= 56) put32(file, 66, l.alphaMask);
    }
    if (l.headerSize >= 108) put32(file, 70, 0x73524742);  // 'sRGB'
  }
  if (l.bpp <= 8) {
    const std::size_t entries = l.coloursUsed ? l.coloursUsed : (1u << l.bpp);
    for (std::size_t i = 0; i < entries; ++i) {
      const Colour c = i < kPalette.size() ? kPalette[i] : rgb(1, 2, 3);
      file.push_back(c & 0xFF);
      file.push_back(c >> 8 & 0xFF);
      file.push_back(c >> 16 & 0xFF);
      if (l.headerSize != 12) file.push_back(0);
    }
  }
  put32(file, 10, static_cast<std::uint32_t>(file.size()));
  Bytes pixels;
  if (l.compression == kRle8 || l.compression == kRle4) {
    pixels = encodeRle(l, pic);
  } else {
    for (int y = 0; y < h; ++y) {
      const Bytes row = encodeRow(l, pic[l.topDown ? y : h - 1 - y]);
      pixels.insert(pixels.end(), row.begin(), row.end());
    }
  }
  if (l.headerSize != 12) put32(file, 34, static_cast<std::uint32_t>(pixels.size()));
  file.insert(file.end(), pixels.begin(), pixels.end());
  put32(file, 2, static_cast<std::uint32_t>(file.size()));
  return file;
}

// The colours a layout can hold exactly: the 16-bit ones lose low bits.
Colour expectedColour(const Layout& l, Colour c) {
  if (l.bpp != 16) return c;
  const std::uint32_t r = l.redMask ? l.redMask : 0x7C00;
  const std::uint32_t g = l.greenMask ? l.greenMask : 0x03E0;
  const std::uint32_t b = l.blueMask ? l.blueMask : 0x001F;
  const std::uint32_t v =
      packMasked(c >> 16 & 0xFF, r) | packMasked(c >> 8 & 0xFF, g) | packMasked(c & 0xFF, b);
  return rgb(expandChannel(v, r), expandChannel(v, g), expandChannel(v, b));
}

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("vendra-gfx-test-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path write(const std::string& name, const Bytes& bytes) const {
    const fs::path p = path_ / name;
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p;
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const Layout kVariants[] = {
    {"Mono", 40, 1, 0, false, 0, 0, 0, 0, 2},
    {"FourBit", 40, 4},
    {"EightBit", 40, 8},
    {"EightBitShortTable", 40, 8, 0, false, 0, 0, 0, 0, 4},
    {"Rle8", 40, 8, kRle8},
    {"Rle4", 40, 4, kRle4},
    {"Rgb555", 40, 16},
    {"Rgb555Bitfields", 40, 16, kBitfields, false, 0x7C00, 0x03E0, 0x001F},
    {"Rgb565Bitfields", 40, 16, kBitfields, false, 0xF800, 0x07E0, 0x001F},
    {"Rgb565V5", 124, 16, kBitfields, false, 0xF800, 0x07E0, 0x001F},
    {"TrueColour", 40, 24},
    {"TrueColourTopDown", 40, 24, 0, true},
    {"Xrgb32", 40, 32},
    {"Xrgb32TopDown", 40, 32, 0, true},
    {"Argb32V4", 108, 32, kBitfields, false, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {"Argb32V5", 124, 32, kBitfields, false, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {"Bgrx32Bitfields", 40, 32, kBitfields, false, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {"CoreHeader8", 12, 8},
    {"CoreHeader24", 12, 24},
    {"CoreHeader1", 12, 1},
    {"V2Header24", 52, 24},
    {"V3Header24", 56, 24},
    {"Os2V2Header8", 64, 8},
    {"V4Header24", 108, 24},
    {"V5Header8", 124, 8},
    {"V5Header24TopDown", 124, 24, 0, true},
};

class BmpVariantTest : public ::testing::TestWithParam<Layout> {};

TEST_P(BmpVariantTest, DecodesEveryPixel) {
  const Layout& l = GetParam();
  // A 1-bit picture can hold two colours only.
  Picture pic = kPicture;
  if (l.bpp == 1)
    for (auto& row : pic)
      for (Colour& c : row)
        if (paletteIndex(c) > 1) c = kPalette[0];
  TempDir dir;
  const fs::path file = dir.write("picture.bmp", buildBmp(l, pic));
  const Bitmap b = loadBmp(file);
  ASSERT_EQ(b.width(), 5);
  ASSERT_EQ(b.height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(b.pixel(x, y), expectedColour(l, pic[y][x])) << "pixel " << x << ", " << y;
  EXPECT_FALSE(b.transparent());
}

INSTANTIATE_TEST_SUITE_P(PaintProgramKinds, BmpVariantTest, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

// A paint program that keeps alpha writes the see-through background with
// alpha 0: its colour must survive, since it is the key colour.
TEST(BmpFileTest, ClearAlphaPixelsKeepTheirColour) {
  const Layout l{"", 124, 32, kBitfields, false, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
  Bytes file = buildBmp(l);
  const std::uint32_t offset = get32(file, 10);
  for (std::size_t at = offset; at + 4 <= file.size(); at += 4)
    if ((get32(file, at) & 0xFFFFFF) == kFuchsia) file[at + 3] = 0;
  const Bitmap b = decodeBmp(file, "alpha.bmp");
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(b.pixel(x, y), kPicture[y][x]) << x << ", " << y;
}

TEST(BmpFileTest, SaveThenLoadGivesTheSamePixels) {
  TempDir dir;
  for (const auto& [w, h] : {std::pair{7, 5}, std::pair{1, 1}, std::pair{4, 2}}) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.setPixel(x, y, rgb(37 * x, 91 * y, 255 - 13 * x - y));
    b.setPixel(0, h - 1, kFuchsia);
    const fs::path file = dir.path() / "round.bmp";
    saveBmp(b, file);
    const Bytes bytes = [&] {
      std::ifstream in(file, std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(in), {});
    }();
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    EXPECT_EQ(bytes.size(), 54 + stride * h);
    EXPECT_EQ(bytes[28], 24);                       // bits per pixel
    EXPECT_EQ(get32(bytes, 22), std::uint32_t(h));  // bottom-up
    EXPECT_EQ(loadBmp(file).pixels(), b.pixels()) << w << "x" << h;
  }
}

TEST(BmpFileTest, SaveFailuresThrowPictureErrorNamingTheFile) {
  TempDir dir;
  const fs::path missingDir = dir.path() / "no-such-folder" / "out.bmp";
  try {
    saveBmp(Bitmap(2, 2), missingDir);
    FAIL() << "no error";
  } catch (const PictureError& e) {
    EXPECT_NE(std::string(e.what()).find(missingDir.string() + ": cannot write"), std::string::npos)
        << e.what();
  }
  EXPECT_THROW(saveBmp(Bitmap(), dir.path() / "empty.bmp"), PictureError);
  EXPECT_THROW(saveBmp(Bitmap(2, 2), dir.path()), PictureError);  // a directory
}

// A valid 24-bit picture of 4 x 2 with a 40-byte header: 54 bytes of
// headers, then two rows of 12 bytes.
Bytes validTrueColour() {
  return buildBmp(Layout{"", 40, 24}, Picture{{1, 2, 3, 4}, {5, 6, 7, 8}});
}
Bytes validEightBit() {
  return buildBmp(Layout{"", 40, 8});
}
Bytes validRle8() {
  return buildBmp(Layout{"", 40, 8, kRle8});
}

struct Malformed {
  const char* name;
  std::function<Bytes()> make;
  const char* fault;  // a part of the message that says what is wrong
};

Bytes with(Bytes b, std::function<void(Bytes&)> change) {
  change(b);
  return b;
}

const std::vector<Malformed>& malformedFiles() {
  static const std::vector<Malformed> cases = {
      {"EmptyFile", [] { return Bytes{}; }, "empty file"},
      {"BadSignature", [] { return with(validTrueColour(), [](Bytes& b) { b[0] = 'X'; }); },
       "not a BMP file (bad signature)"},
      {"OneByte", [] { return Bytes{'B'}; }, "bad signature"},
      {"TruncatedFileHeader", [] { return Bytes{'B', 'M', 0, 0, 0, 0, 0, 0}; }, "truncated header"},
      {"TruncatedInfoHeader",
       [] { return with(validTrueColour(), [](Bytes& b) { b.resize(30); }); }, "truncated header"},
      {"UnknownHeaderSize",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 14, 41); }); },
       "unsupported header size 41"},
      {"HugeWidth", [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 18, 1000000); }); },
       "too large"},
      {"HugeHeight",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 22, 0x7FFFFFFF); }); },
       "too large"},
      {"HugeTopDownHeight",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 22, 0x80000000u); }); },
       "too large"},
      {"JustOverTheSideCap",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 18, kMaxPictureSide + 1); }); },
       "too large"},
      {"MaximalSidesOnATinyFile",
       [] {
         return with(validTrueColour(), [](Bytes& b) {
           put32(b, 18, kMaxPictureSide);
           put32(b, 22, kMaxPictureSide);
         });
       },
       "pixel data beyond the end of the file"},
      {"ZeroWidth", [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 18, 0); }); },
       "bad width 0"},
      {"NegativeWidth", [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 18, -4); }); },
       "bad width -4"},
      {"ZeroHeight", [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 22, 0); }); },
       "bad height 0"},
      {"TwoPlanes", [] { return with(validTrueColour(), [](Bytes& b) { put16(b, 26, 2); }); },
       "bad plane count 2"},
      {"BitDepthSeven", [] { return with(validTrueColour(), [](Bytes& b) { put16(b, 28, 7); }); },
       "unsupported bit depth 7"},
      {"BitDepthZero", [] { return with(validTrueColour(), [](Bytes& b) { put16(b, 28, 0); }); },
       "unsupported bit depth 0"},
      {"BitDepthTwo", [] { return with(validTrueColour(), [](Bytes& b) { put16(b, 28, 2); }); },
       "unsupported bit depth 2"},
      {"JpegCompression", [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 30, 4); }); },
       "unsupported compression 4"},
      {"AbsurdCompression",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 30, 0xDEADBEEF); }); },
       "unsupported compression"},
      {"Rle8OnTrueColour",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 30, 1); }); },
       "does not fit a bit depth of 24"},
      {"Rle4OnEightBit", [] { return with(validEightBit(), [](Bytes& b) { put32(b, 30, 2); }); },
       "does not fit a bit depth of 8"},
      {"BitfieldsOnTrueColour",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 30, 3); }); },
       "does not fit a bit depth of 24"},
      {"OverlappingMasks",
       [] {
         return buildBmp(Layout{"", 40, 16, kBitfields, false, 0xF800, 0x0FE0, 0x001F});
       },
       "bad colour masks"},
      {"MaskWiderThanPixel",
       [] {
         return buildBmp(Layout{"", 40, 16, kBitfields, false, 0x001F0000, 0x07E0, 0x001F});
       },
       "bad colour masks"},
      {"MissingMasks",
       [] {
         return with(validTrueColour(), [](Bytes& b) {
           put16(b, 28, 16);
           put32(b, 30, 3);
           b.resize(60);
         });
       },
       "truncated header"},
      {"AbsurdColourCount",
       [] { return with(validEightBit(), [](Bytes& b) { put32(b, 46, 1000000000); }); },
       "bad colour count 1000000000 for 8 bits per pixel"},
      {"ColourCountAboveDepth",
       [] { return with(validEightBit(), [](Bytes& b) { put32(b, 46, 257); }); },
       "bad colour count"},
      {"ColourTableBeyondEnd",
       [] { return with(validEightBit(), [](Bytes& b) { b.resize(54 + 100); }); },
       "colour table of 256 entries runs beyond the end of the file"},
      {"PixelOffsetInsideHeader",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 10, 20); }); },
       "pixel data offset 20 lies inside the header"},
      {"PixelOffsetInsidePalette",
       [] { return with(validEightBit(), [](Bytes& b) { put32(b, 10, 60); }); },
       "lies inside the header"},
      {"PixelOffsetBeyondEnd",
       [] { return with(validTrueColour(), [](Bytes& b) { put32(b, 10, 0xFFFFFFF0u); }); },
       "beyond the end of the file"},
      {"PixelDataTruncated",
       [] { return with(validTrueColour(), [](Bytes& b) { b.resize(b.size() - 1); }); },
       "pixel data beyond the end of the file"},
      {"RleDeclaredBeyondEnd",
       [] { return with(validRle8(), [](Bytes& b) { put32(b, 34, 100000); }); },
       "pixel data beyond the end of the file"},
      {"TopDownRle",
       [] {
         return with(validRle8(), [](Bytes& b) { put32(b, 22, static_cast<std::uint32_t>(-3)); });
       },
       "top-down"},
      {"Os2V2WithHuffman",
       [] {
         return with(buildBmp(Layout{"", 64, 24}), [](Bytes& b) { put32(b, 30, 3); });
       },
       "unsupported compression 3"},
      {"PixelOutsideThePalette",
       [] {
         // Two colours in the table, but the pixels use indices up to 3.
         return buildBmp(Layout{"", 40, 8, 0, false, 0, 0, 0, 0, 2});
       },
       "cannot decode"},
  };
  return cases;
}

class MalformedBmpTest : public ::testing::TestWithParam<Malformed> {};

TEST_P(MalformedBmpTest, ThrowsPictureErrorNamingTheFileAndTheFault) {
  TempDir dir;
  const fs::path file = dir.write("bad.bmp", GetParam().make());
  try {
    const Bitmap b = loadBmp(file);
    FAIL() << "loaded a " << b.width() << " x " << b.height() << " picture";
  } catch (const PictureError& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(GetParam().fault), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(BadFiles, MalformedBmpTest, ::testing::ValuesIn(malformedFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BmpFileTest, FilesThatAreNotReadablePicturesThrowPictureError) {
  TempDir dir;
  const std::map<std::string, std::pair<fs::path, std::string>> cases = [&] {
    const fs::path fifo = dir.path() / "pipe.bmp";
    ::mkfifo(fifo.c_str(), 0600);
    const fs::path big = dir.path() / "big.bmp";
    std::ofstream(big, std::ios::binary) << "BM";
    fs::resize_file(big, (64u << 20) + 1);  // sparse: costs no disk
    fs::create_directory(dir.path() / "folder.bmp");
    return std::map<std::string, std::pair<fs::path, std::string>>{
        {"missing", {dir.path() / "missing.bmp", "cannot open: No such file or directory"}},
        {"directory", {dir.path() / "folder.bmp", "not a file but a directory"}},
        {"fifo", {fifo, "not a regular file"}},
        {"too big", {big, "too large (67108865 bytes"}},
    };
  }();
  for (const auto& [what, c] : cases) {
    try {
      loadBmp(c.first);
      ADD_FAILURE() << what << ": no error";
    } catch (const PictureError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.first.string() + ": " + c.second, 0), 0u)
          << what << ": " << e.what();
    }
  }
}

// A 24-bit file is read a slice of rows at a time, not whole: every row
// lands in its place across the slices' seams, either way up, and a file cut
// short anywhere fails as the same bytes decoded in memory do.
TEST(BmpFileTest, TrueColourFilesReadInSlicesMatchTheBytesInMemory) {
  // Rows of 301 pixels (903 bytes, padded to 904) do not fill a slice evenly.
  constexpr int kWidth = 301, kHeight = 180;
  constexpr std::size_t kStride = 904, kPixelsAt = 54;
  Picture pic(kHeight, std::vector<Colour>(kWidth));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pic[y][x] = rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                      static_cast<std::uint8_t>(x >> 8 | y << 1));
  TempDir dir;
  for (const bool topDown : {false, true}) {
    const Bytes whole = buildBmp(Layout{"", 40, 24, 0, topDown}, pic);
    ASSERT_EQ(whole.size(), kPixelsAt + kStride * kHeight);
    const Bitmap b = loadBmp(dir.write("big.bmp", whole));
    ASSERT_EQ(b.width(), kWidth);
    ASSERT_EQ(b.height(), kHeight);
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) wrong += b.pixel(x, y) != pic[y][x];
    EXPECT_EQ(wrong, 0) << (topDown ? "top-down" : "bottom-up");

    // In the file header, in the info header, just short of and just past
    // the header bytes read first, in the first row, on every row boundary
    // a slice of 64 KiB can end on, and in the last row.
    std::vector<std::size_t> cuts = {0, 1, 2, 13, 17, 53, kPixelsAt, 149, 150, 151, 500};
    for (std::size_t rows = 1; rows < kHeight; ++rows) cuts.push_back(kPixelsAt + rows * kStride);
    cuts.push_back(whole.size() - 1);
    for (const std::size_t length : cuts) {
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      const fs::path file = dir.write("cut.bmp", cut);
      std::string fromFile, fromMemory;
      try {
        loadBmp(file);
      } catch (const PictureError& e) {
        fromFile = e.what();
      }
      try {
        decodeBmp(cut, file.string());
      } catch (const PictureError& e) {
        fromMemory = e.what();
      }
      EXPECT_NE(fromFile, "") << "cut at " << length;
      EXPECT_EQ(fromFile, fromMemory) << "cut at " << length;
    }
  }
}

// Corrupts valid files in many deterministic ways: every truncation, every
// header byte set to telling values, and random byte changes. Each must
// load or throw PictureError; the sanitizer build checks the memory.
TEST(BmpFileTest, CorruptedFilesLoadOrThrowButNeverMisbehave) {
  const std::vector<Bytes> seeds = {
      validTrueColour(),
      buildBmp(Layout{"", 40, 8, kRle8}),
      buildBmp(Layout{"", 40, 4, kRle4}),
      buildBmp(Layout{"", 40, 4}),
      buildBmp(Layout{"", 12, 8}),
      buildBmp(
          Layout{"", 124, 32, kBitfields, false, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
      buildBmp(Layout{"", 40, 16, kBitfields, false, 0xF800, 0x07E0, 0x001F}),
      buildBmp(Layout{"", 40, 1, 0, false, 0, 0, 0, 0, 2},
               Picture{{kPalette[0], kPalette[1]}, {kPalette[1], kPalette[0]}}),
  };
  int loaded = 0;
  int refused = 0;
  auto attempt = [&](const Bytes& bytes) {
    try {
      const Bitmap b = decodeBmp(bytes, "fuzz.bmp");
      ASSERT_GT(b.width(), 0);
      ASSERT_LE(b.width(), kMaxPictureSide);
      ASSERT_LE(b.height(), kMaxPictureSide);
      ++loaded;
    } catch (const PictureError& e) {
      ASSERT_EQ(std::string(e.what()).rfind("fuzz.bmp: ", 0), 0u) << e.what();
      ++refused;
    }
  };
  std::mt19937 rng(1234);
  for (const Bytes& seed : seeds) {
    for (std::size_t n = 0; n < seed.size(); ++n) attempt(Bytes(seed.begin(), seed.begin() + n));
    const std::size_t headerBytes = std::min<std::size_t>(seed.size(), 14 + 124 + 16);
    for (std::size_t at = 0; at < headerBytes; ++at)
      for (const std::uint8_t v : {0x00, 0x01, 0x03, 0x7F, 0x80, 0xFE, 0xFF}) {
        Bytes b = seed;
        b[at] = v;
        attempt(b);
      }
    for (int round = 0; round < 3000; ++round) {
      Bytes b = seed;
      const int changes = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < changes; ++i) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
      if (rng() % 4 == 0) b.resize(rng() % b.size());
      attempt(b);
    }
  }
  // Both outcomes occur: the loop really reached the decoder.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(refused, 100);
}

// A save never removes what it did not make: a failed write leaves the
// target as it was, a link keeps pointing where it pointed, and no
// half-written file is left behind.
TEST(BmpFileTest, SaveWritesThroughLinksAndLeavesTargetsAloneOnFailure) {
  const TempDir dir;
  const auto names = [&dir] {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  Bitmap picture(3, 2, rgb(1, 2, 3));

  // A link to a device that refuses every write: an error, and the link
  // and the device both stay.
  const fs::path full = dir.path() / "full.bmp";
  fs::create_symlink("/dev/full", full);
  EXPECT_THROW(saveBmp(picture, full), PictureError);
  EXPECT_TRUE(fs::is_symlink(full));
  EXPECT_EQ(fs::read_symlink(full), "/dev/full");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
  EXPECT_EQ(names(), std::vector<std::string>{"full.bmp"});

  // A link to a file, even a dangling one: the file is written, the link stays.
  const fs::path link = dir.path() / "link.bmp";
  fs::create_symlink("real.bmp", link);
  saveBmp(picture, link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(loadBmp(dir.path() / "real.bmp").pixels(), picture.pixels());
  picture.fill(rgb(4, 5, 6));
  saveBmp(picture, link);
  EXPECT_EQ(loadBmp(link).pixels(), picture.pixels());

  // A file written over keeps its permissions.
  fs::permissions(dir.path() / "real.bmp", fs::perms::owner_read | fs::perms::owner_write);
  saveBmp(picture, link);
  EXPECT_EQ(fs::status(link).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names(), (std::vector<std::string>{"full.bmp", "link.bmp", "real.bmp"}));
}

}  // namespace
}  // namespace gfx
