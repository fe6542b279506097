// The picture pack: it gives back exactly what the desktop's loader decoded,
// answers refusals with the loader's own messages, and refuses a damaged
// pack with a message naming it, never reading past its end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "pack/picture_pack.h"
#include "pictures/bmp_file.h"
#include "support/test_support.h"

namespace vendra::pack {
namespace {

using testing::TempDir;

// Builds packs in memory with writePack, reads them back with readPack and asks the loader made
// from them for pictures by file name. An entry holds either a picture or the text of a refusal,
// which the loader throws again when that file is asked for. The last test goes through a real
// folder instead. This helper turns a thrown PictureError into its text; an exception of another
// type passes through and fails the test.
std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const gfx::PictureError& error) {
    return error.what();
  }
  return "(no error)";
}

// Every picture of the game from the committed files, through a pack and
// back, equals what the desktop's loader reads from the file.
TEST(PicturePack, HoldsTheDesktopLoadersPixelsOfEveryPicture) {
  const std::string data = testing::dataDir();
  if (!std::filesystem::exists(data + "/bg_game.bmp")) GTEST_SKIP() << "no Data/";
  std::vector<std::string> files;
  for (const SpriteLoad& load : spriteLoads()) files.push_back(load.file);
  std::vector<PackEntry> entries;
  for (const std::string& file : files)
    entries.push_back({file, gfx::loadBmp(data + "/" + file), {}, {}});
  const PictureLoader loader = packLoader(readPack(writePack(entries), "test.pack"), "Data");
  for (const std::string& file : files) {
    const gfx::Bitmap expected = gfx::loadBmp(data + "/" + file);
    const gfx::Bitmap packed = loader(file);
    EXPECT_EQ(packed.width(), expected.width()) << file;
    EXPECT_EQ(packed.height(), expected.height()) << file;
    EXPECT_EQ(packed.pixels(), expected.pixels()) << file;
  }
}

TEST(PicturePack, RefusesAsTheLoaderDidWithTheFolderItIsGiven) {
  gfx::Bitmap picture(3, 2, gfx::rgb(1, 2, 3));
  picture.setPixel(2, 1, gfx::rgb(250, 251, 252));
  const std::vector<PackEntry> entries = {
      {"bg.bmp", picture, {}, {}},
      {"oil02.bmp", {}, "cannot open: No such file or directory", {}},
  };
  const PictureLoader loader = packLoader(readPack(writePack(entries), "p.pack"), "some/where");
  EXPECT_EQ(loader("bg.bmp").pixels(), picture.pixels());
  EXPECT_EQ(messageOf([&] { loader("oil02.bmp"); }),
            "some/where/oil02.bmp: cannot open: No such file or directory");
  EXPECT_EQ(messageOf([&] { loader("crate01.bmp"); }),
            "some/where/crate01.bmp: not in some/where/pictures.pack");
}

// The bytes of a small sound pack: one 2 x 1 picture and one refusal.
std::vector<std::uint8_t> smallPack() {
  gfx::Bitmap picture(2, 1, gfx::rgb(9, 8, 7));
  return writePack({{"a.bmp", picture, {}, {}}, {"b.bmp", {}, "bad", {}}});
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The browser build's way of reading a folder: the loader's own part, with
// the pack by content in the place of SDL2's reader. A picture of a kind SDL2
// decodes comes out as the desktop's loader reads it, whatever the file's
// name; one the pack does not hold is refused naming the file and the pack.
TEST(PicturePack, AnswersPicturesOfOtherKindsByTheirContent) {
  const std::filesystem::path corpus = std::filesystem::path(VENDRA_SOURCE_DIR) / "fuzz/corpus/bmp";
  const auto packed = corpus / "bits8.bmp";
  const auto other = corpus / "bits4.bmp";
  auto pack = std::make_shared<const std::vector<PackEntry>>(std::vector<PackEntry>{
      {"bg.bmp", gfx::loadBmp(packed), {}, contentOf(fileBytes(packed))},
      {"oil01.bmp", {}, "refused", contentOf(fileBytes(corpus / "rle8.bmp"))}});
  const gfx::BmpDecoder decoder = contentDecoder(pack, "web/Data/pictures.pack");
  EXPECT_EQ(gfx::loadBmpWith(packed, decoder).pixels(), gfx::loadBmp(packed).pixels());
  EXPECT_EQ(messageOf([&] { gfx::loadBmpWith(corpus / "rle8.bmp", decoder); }),
            (corpus / "rle8.bmp").string() + ": refused");
  const std::string refusal = messageOf([&] { gfx::loadBmpWith(other, decoder); });
  EXPECT_EQ(refusal.rfind(other.string() + ": not among the pictures of web/Data/pictures.pack", 0),
            0u)
      << refusal;
  EXPECT_NE(refusal.find("make web"), std::string::npos) << refusal;
  // A 24-bit picture never reaches the pack.
  TempDir dir;
  gfx::saveBmp(gfx::Bitmap(3, 2, gfx::rgb(1, 2, 3)), dir.path() / "plain.bmp");
  EXPECT_EQ(gfx::loadBmpWith(dir.path() / "plain.bmp", decoder).pixels(),
            gfx::Bitmap(3, 2, gfx::rgb(1, 2, 3)).pixels());
}

TEST(PicturePack, ContentIsTheSizeAndTheFnv1aHashOfTheBytes) {
  EXPECT_EQ(contentOf({}), (Content{0, 0xcbf29ce484222325u}));
  const std::uint8_t a[] = {'a'};
  EXPECT_EQ(contentOf(a), (Content{1, 0xaf63dc4c8601ec8cu}));
}

TEST(PicturePack, ADamagedPackIsRefusedNamingIt) {
  const std::vector<std::uint8_t> good = smallPack();
  ASSERT_EQ(readPack(good, "p.pack").size(), 2u);
  // Offsets: 0 signature, 8 count, 12 name length, 13 "a.bmp", 18 content,
  // 30 kind, 31 width, 33 height, 35 pixels, 43 the refusal's entry (its
  // kind at 61, the fault's length at 62).
  const struct {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    const char* message;
  } damage[] = {
      {"signature", 0, 'X', "not a picture pack"},
      {"huge count", 11, 0xFF, "too many entries"},
      {"count beyond the entries", 8, 3, "the pack ends inside an entry's name"},
      {"empty name", 12, 0, "bad file name"},
      {"kind", 30, 7, "unknown entry kind 7"},
      {"width 0", 31, 0, "bad size 0 x 1"},
      {"width above the limit", 32, 0x20, "bad size"},
      {"pixel's top byte", 38, 1, "a pixel with its top byte set"},
      {"fault length 0", 62, 0, "bad fault length"},
      {"fault beyond the end", 62, 200, "the pack ends inside a fault"},
  };
  for (const auto& d : damage) {
    std::vector<std::uint8_t> bytes = good;
    bytes[d.at] = d.value;
    const std::string message = messageOf([&] { readPack(bytes, "dir/p.pack"); });
    EXPECT_EQ(message.rfind("dir/p.pack: ", 0), 0u) << d.what << ": " << message;
    EXPECT_NE(message.find(d.message), std::string::npos) << d.what << ": " << message;
  }
  for (std::size_t size = 0; size < good.size(); ++size) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + size);
    EXPECT_NE(messageOf([&] { readPack(cut, "p.pack"); }), "(no error)") << size << " bytes";
  }
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_NE(messageOf([&] { readPack(longer, "p.pack"); }).find("bytes after the last entry"),
            std::string::npos);
}

TEST(PicturePack, WritesOnlyWhatItCanReadBack) {
  EXPECT_NE(messageOf([] { writePack({{"a/b.bmp", gfx::Bitmap(1, 1), {}, {}}}); }), "(no error)");
  EXPECT_NE(messageOf([] { writePack({{"", gfx::Bitmap(1, 1), {}, {}}}); }), "(no error)");
  EXPECT_NE(messageOf([] { writePack({{"e.bmp", gfx::Bitmap(), {}, {}}}); }), "(no error)");
  EXPECT_NE(messageOf([] {
              writePack({{"w.bmp", gfx::Bitmap(gfx::kMaxPictureSide + 1, 1), {}, {}}});
            }),
            "(no error)");
}

TEST(PicturePack, AFolderWithoutASoundPackIsRefusedNamingThePack) {
  TempDir dir;
  const std::string folder = dir.path().string();
  EXPECT_EQ(messageOf([&] { packFolder(folder); }),
            folder + "/pictures.pack: cannot open: no such file");
  // A folder under the pack's name exists but is no file, so it needs a message other than the one
  // for a missing pack.
  std::filesystem::create_directory(dir.path() / "pictures.pack");
  EXPECT_EQ(messageOf([&] { packFolder(folder); }), folder + "/pictures.pack: not a regular file");
  std::filesystem::remove(dir.path() / "pictures.pack");
  const std::vector<std::uint8_t> bytes = smallPack();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before packFolder reads it. Binary mode keeps the bytes from being altered as line ends.
  std::ofstream(dir.path() / "pictures.pack", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(packFolder(folder)("a.bmp").pixels(), gfx::Bitmap(2, 1, gfx::rgb(9, 8, 7)).pixels());
}

}  // namespace
}  // namespace vendra::pack
