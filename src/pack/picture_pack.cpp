// Writing and reading the picture pack, and the loader that answers from it.
#include "pack/picture_pack.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "game/state_checksum.h"
#include "pictures/bmp_file.h"

namespace vendra::pack {

namespace {

// Turns a list of pack entries into one run of bytes and back, and answers picture requests from
// such a list. writePack and readPack mirror each other field by field, so a change to the layout
// must be made in both. A pack file passes from readPackFile through readPack into entries, which
// packLoader then searches by file name and contentDecoder by the size and hash of a file's bytes.
// An entry with a non-empty fault stands for a refusal, and both searches throw it again as a
// PictureError.
constexpr std::string_view kMagic = "VNDRPAK2";
constexpr std::uint8_t kPicture = 0;
constexpr std::uint8_t kFault = 1;
constexpr std::size_t kMaxFaultBytes = 4096;
// A pack bigger than this is refused unread; the game's is about 2.5 MiB.
constexpr std::uintmax_t kMaxPackBytes = 64u << 20;

void put8(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
}
// The lowest byte goes first, as Reader::get expects: 258 (0x0102) is written as 02 01.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads the pack front to back; every read is checked against the end.
class Reader {
 public:
  // Keeps a view of the bytes and a reference to the name, so both must outlive the reader.
  Reader(std::span<const std::uint8_t> bytes, const std::string& name)
      : bytes_(bytes), name_(name) {}

  [[noreturn]] void fail(const std::string& what) const {
    throw gfx::PictureError(name_ + ": " + what + " (at byte " + std::to_string(at_) + ")");
  }
  // Since at_ never passes the end, the subtraction cannot wrap, whereas at_ + n could for a huge
  // n.
  void need(std::size_t n, const char* what) const {
    if (bytes_.size() - at_ < n) fail(std::string("the pack ends inside ") + what);
  }
  // `width` is a count of bytes, at most 4, because the result has 32 bits. at_ moves only after
  // the whole field is known to be there, so a message about a cut-off field gives the byte where
  // it starts.
  std::uint32_t get(int width, const char* what) {
    need(static_cast<std::size_t>(width), what);
    std::uint32_t v = 0;
    for (int i = 0; i < width; ++i) v |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
    at_ += static_cast<std::size_t>(width);
    return v;
  }
  std::string text(std::size_t n, const char* what) {
    need(n, what);
    std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                  bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return s;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  const std::string& name_;
  std::size_t at_ = 0;
};

// Holds for a single name within a folder, never a path. It is applied both on writing and on
// reading, so writePack makes no name that readPack would refuse.
bool plainFileName(const std::string& file) {
  return !file.empty() && file != "." && file != ".." &&
         std::none_of(file.begin(), file.end(), [](char c) { return c == '/' || c == '\0'; });
}

void put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// Entries are matched on both values, so two files with equal hashes but different sizes stay
// apart.
Content contentOf(std::span<const std::uint8_t> bytes) {
  Fnv1a64 hash;
  for (const std::uint8_t b : bytes) hash.byte(b);
  return Content{static_cast<std::uint32_t>(bytes.size()), hash.value()};
}

std::vector<std::uint8_t> writePack(const std::vector<PackEntry>& entries) {
  if (entries.size() > kMaxEntries) throw gfx::PictureError("too many pictures for one pack");
  std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
  put32(out, static_cast<std::uint32_t>(entries.size()));
  for (const PackEntry& entry : entries) {
    // The name's length is stored in one byte, which holds at most 255.
    if (!plainFileName(entry.file) || entry.file.size() > 255)
      throw gfx::PictureError("\"" + entry.file + "\" cannot be named in a pack");
    put8(out, static_cast<std::uint32_t>(entry.file.size()));
    out.insert(out.end(), entry.file.begin(), entry.file.end());
    put32(out, entry.content.size);
    put64(out, entry.content.hash);
    // The fault decides the kind of the entry; when there is one, its picture is not looked at or
    // written.
    if (!entry.fault.empty()) {
      if (entry.fault.size() > kMaxFaultBytes)
        throw gfx::PictureError(entry.file + ": the fault's message is too long for a pack");
      put8(out, kFault);
      put16(out, static_cast<std::uint32_t>(entry.fault.size()));
      out.insert(out.end(), entry.fault.begin(), entry.fault.end());
      continue;
    }
    const gfx::Bitmap& picture = entry.picture;
    // Beyond matching the reader's limits, this keeps both sides within their 16-bit fields.
    if (picture.empty() || picture.width() > gfx::kMaxPictureSide ||
        picture.height() > gfx::kMaxPictureSide)
      throw gfx::PictureError(entry.file + ": a packed picture must be 1 to " +
                              std::to_string(gfx::kMaxPictureSide) + " pixels a side");
    put8(out, kPicture);
    put16(out, static_cast<std::uint32_t>(picture.width()));
    put16(out, static_cast<std::uint32_t>(picture.height()));
    out.reserve(out.size() + picture.pixels().size() * 4);
    for (const gfx::Colour c : picture.pixels()) put32(out, c);
  }
  return out;
}

std::vector<PackEntry> readPack(std::span<const std::uint8_t> bytes, const std::string& name) {
  Reader in(bytes, name);
  // A file shorter than the signature fails inside text() already, with the message about the
  // pack's end.
  if (in.text(kMagic.size(), "the signature") != kMagic) in.fail("not a picture pack");
  const std::uint32_t count = in.get(4, "the entry count");
  if (count > kMaxEntries)
    in.fail("too many entries (" + std::to_string(count) + "; at most " +
            std::to_string(kMaxEntries) + ")");
  std::vector<PackEntry> entries;
  for (std::uint32_t i = 0; i < count; ++i) {
    PackEntry entry;
    // The inner get runs first and yields the length; text then takes that many bytes.
    entry.file = in.text(in.get(1, "an entry's name"), "an entry's name");
    if (!plainFileName(entry.file)) in.fail("bad file name \"" + entry.file + "\"");
    entry.content.size = in.get(4, "an entry's content");
    // get returns at most 32 bits, so the hash is read in two halves, the low one first, which is
    // the order put64 leaves them in.
    entry.content.hash = in.get(4, "an entry's content");
    entry.content.hash |= static_cast<std::uint64_t>(in.get(4, "an entry's content")) << 32;
    const std::uint32_t kind = in.get(1, "an entry's kind");
    if (kind == kFault) {
      const std::uint32_t length = in.get(2, "a fault");
      // A length of 0 must be refused: an empty fault marks a picture, so the entry would later be
      // answered with an empty bitmap.
      if (length == 0 || length > kMaxFaultBytes) in.fail(entry.file + ": bad fault length");
      entry.fault = in.text(length, "a fault");
    } else if (kind == kPicture) {
      const auto width = static_cast<int>(in.get(2, "a picture's size"));
      const auto height = static_cast<int>(in.get(2, "a picture's size"));
      if (width < 1 || height < 1 || width > gfx::kMaxPictureSide || height > gfx::kMaxPictureSide)
        in.fail(entry.file + ": bad size " + std::to_string(width) + " x " +
                std::to_string(height));
      // Checked before the bitmap is made, so that a short file cannot ask for a large allocation:
      // 4096 x 4096 pixels would need 67108864 bytes to be present.
      in.need(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4,
              "a picture's pixels");
      entry.picture = gfx::Bitmap(width, height);
      for (int y = 0; y < height; ++y) {
        gfx::Colour* row = entry.picture.row(y);
        for (int x = 0; x < width; ++x) {
          row[x] = in.get(4, "a picture's pixels");
          if (row[x] > 0x00FFFFFFu) in.fail(entry.file + ": a pixel with its top byte set");
        }
      }
    } else {
      in.fail(entry.file + ": unknown entry kind " + std::to_string(kind));
    }
    entries.push_back(std::move(entry));
  }
  // The entry count and the end of the bytes must agree, so a count that is too low is noticed
  // here.
  if (!in.atEnd()) in.fail("bytes after the last entry");
  return entries;
}

// The loader owns its entries and compares names exactly, upper and lower case included. readPack
// does not refuse a repeated name; the first entry bearing it answers.
PictureLoader packLoader(std::vector<PackEntry> entries, const std::string& folder) {
  return [entries = std::move(entries), folder](const std::string& fileName) {
    const std::string path = folder + "/" + fileName;
    for (const PackEntry& entry : entries) {
      if (entry.file != fileName) continue;
      if (!entry.fault.empty()) throw gfx::PictureError(path + ": " + entry.fault);
      return entry.picture;
    }
    throw gfx::PictureError(path + ": not in " + folder + "/" + kPackFile);
  };
}

// The pack is read before the loader is returned, so a bad pack throws here and not at the first
// picture asked for.
PictureLoader packFolder(const std::string& folder) {
  return packLoader(readPackFile(folder + "/" + kPackFile), folder);
}

// Copies of the decoder share one list of entries through the pointer, which must not be null. The
// width and height from the header are left unnamed because the match rests on the content alone;
// the file's name serves only the messages.
gfx::BmpDecoder contentDecoder(std::shared_ptr<const std::vector<PackEntry>> pack,
                               const std::string& packName) {
  return [pack = std::move(pack), packName](std::span<const std::uint8_t> bytes,
                                            const std::string& name, int, int) {
    const Content content = contentOf(bytes);
    for (const PackEntry& entry : *pack) {
      if (entry.content != content) continue;
      if (!entry.fault.empty()) throw gfx::PictureError(name + ": " + entry.fault);
      return entry.picture;
    }
    throw gfx::PictureError(
        name + ": not among the pictures of " + packName +
        " (this build decodes only 24-bit BMP files itself; the others come from the "
        "pictures of Data/ when it was built: put the picture there and rebuild with make web)");
  };
}

std::vector<PackEntry> readPackFile(const std::string& name) {
  // Only a regular file is opened: a named pipe would keep the reader waiting.
  std::error_code error;
  // Passing `error` keeps status from throwing a filesystem_error; the two checks below turn its
  // result into a PictureError.
  const auto status = std::filesystem::status(name, error);
  if (!std::filesystem::exists(status))
    throw gfx::PictureError(name + ": cannot open: no such file");
  if (!std::filesystem::is_regular_file(status))
    throw gfx::PictureError(name + ": not a regular file");
  std::ifstream in(name, std::ios::binary);
  if (!in) throw gfx::PictureError(name + ": cannot open");
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 on failure, which has to be caught before the casts to unsigned types below.
  if (size < 0) throw gfx::PictureError(name + ": cannot read");
  if (static_cast<std::uintmax_t>(size) > kMaxPackBytes)
    throw gfx::PictureError(name + ": too large (" + std::to_string(size) + " bytes)");
  in.seekg(0);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), size);
  // Fewer bytes than measured, as when the file shrank in between, count as a failure; otherwise
  // the zeros left in the buffer would be read as part of the pack.
  if (in.gcount() != size) throw gfx::PictureError(name + ": cannot read");
  return readPack(bytes, name);
}

}  // namespace vendra::pack
