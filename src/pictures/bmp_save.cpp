// Writing BMP picture files: plain C++ and POSIX with no decoder behind it,
// so that every build (the browser's too) saves pictures the same way.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pictures/bmp_file.h"
#include "pictures/posix_file.h"

namespace gfx {
namespace {

// The file a name leads to, through any chain of symbolic links, so that a
// link keeps pointing where it pointed and its target is what gets written.
std::filesystem::path followLinks(std::filesystem::path file, const std::string& name) {
  namespace fs = std::filesystem;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(file, error)) return file;
    const fs::path next = fs::read_symlink(file, error);
    if (error) throw PictureError(name + ": cannot write: " + error.message());
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  throw PictureError(name + ": cannot write: " + errnoText(ELOOP));
}

// Writes a whole file without ever removing anything it did not make: a
// new file beside the target takes the bytes and is renamed over the target
// only once complete, so a failed write leaves the target as it was and
// removes only that new file. A target that exists but is no regular file
// (a device, a pipe) is written in place and never removed.
void writeFileSafely(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  const std::string name = file.string();
  const std::filesystem::path target = followLinks(file, name);
  auto failure = [&name](int err) {
    return PictureError(name + ": cannot write: " + errnoText(err));
  };

  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) throw failure(EISDIR);
  if (exists && !S_ISREG(info.st_mode)) {
    // O_NONBLOCK: a pipe without a reader is an error, not a wait.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) throw failure(errno);
    FileCloser closer(fd);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!writeAll(fd, bytes)) throw failure(errno);
    return;
  }

  // The new file's name: hidden, beside the target, unique to this process.
  const std::filesystem::path folder = target.parent_path();
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += '.';
    hidden += std::to_string(::getpid());
    hidden += '-';
    hidden += std::to_string(attempt);
    hidden += ".tmp";
    temporary = folder / hidden;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && (errno != EEXIST || attempt == 99)) throw failure(errno);
  }
  bool ok = writeAll(fd, bytes);
  int err = ok ? 0 : errno;
  // A file written over keeps its permissions.
  if (ok && exists && ::fchmod(fd, info.st_mode & 07777) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    throw failure(err);
  }
}

}  // namespace

// A plain 24-bit bottom-up BMP with a 40-byte header, the kind every
// picture editor reads.
void saveBmp(const Bitmap& bitmap, const std::filesystem::path& file) {
  const std::string name = file.string();
  if (bitmap.empty()) throw PictureError(name + ": cannot write an empty picture");
  const std::uint64_t stride = (static_cast<std::uint64_t>(bitmap.width()) * 3 + 3) / 4 * 4;
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(bitmap.height());
  const std::uint64_t fileSize = 54 + imageSize;
  if (fileSize > 0xFFFFFFFFu) throw PictureError(name + ": picture too large for a BMP file");

  std::array<std::uint8_t, 54> header{};
  auto put16 = [&header](std::size_t at, std::uint32_t v) {
    header[at] = static_cast<std::uint8_t>(v);
    header[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&header](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) header[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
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

  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(static_cast<std::size_t>(fileSize));
  std::vector<std::uint8_t> line(static_cast<std::size_t>(stride), 0);
  for (int y = bitmap.height() - 1; y >= 0; --y) {
    const Colour* src = bitmap.row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      line[3 * x] = static_cast<std::uint8_t>(src[x]);
      line[3 * x + 1] = static_cast<std::uint8_t>(src[x] >> 8);
      line[3 * x + 2] = static_cast<std::uint8_t>(src[x] >> 16);
    }
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  writeFileSafely(file, bytes);
}

}  // namespace gfx
