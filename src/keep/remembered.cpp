// What a check found, remembered (see remembered.h).
#include "keep/remembered.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "game/game.h"
#include "keep/index.h"
#include "pictures/posix_file.h"

// Headers only: the same in the browser build, with nothing to link.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vendra::keep {

namespace {

// Runs the streaming XXH3 over whatever is added, in the order it is added, so the order of the
// calls is part of the hash: a field moved, added or dropped changes each seal and checker id made
// with it.
class Hasher {
 public:
  Hasher() { XXH3_64bits_reset(&state_); }
  // Raw bytes go in without a length, so the same bytes give one hash however they are sliced;
  // fileHash relies on this.
  Hasher& add(const void* bytes, std::size_t size) {
    XXH3_64bits_update(&state_, bytes, size);
    return *this;
  }
  // With the length after it, "ab" then "c" differs from "a" then "bc".
  Hasher& add(std::string_view text) {
    // Each text ends with its length, so that no two lists of texts hash as one.
    const std::uint64_t size = text.size();
    return add(text.data(), text.size()).add(&size, sizeof size);
  }
  // Flags, enums and counts are all widened to eight bytes, so a number takes the same room
  // whatever its type.
  template <typename Number>
  Hasher& number(Number value) {
    const auto wide = static_cast<std::int64_t>(value);
    return add(&wide, sizeof wide);
  }
  std::uint64_t digest() const { return XXH3_64bits_digest(&state_); }

 private:
  XXH3_state_t state_;
};

}  // namespace

std::uint64_t contentHash(std::string_view text) {
  return XXH3_64bits(text.data(), text.size());
}

// The size is checked before, during and after the reading, so a file that grows or shrinks
// meanwhile gives nothing rather than the hash of a part.
std::optional<std::uint64_t> fileHash(const std::filesystem::path& file, std::uint64_t size) {
  // Without O_NONBLOCK, opening a pipe that has no writer would wait; the check for a regular file
  // comes after, on the open descriptor itself.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  const gfx::FileCloser closer(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) != size)
    return std::nullopt;
  Hasher hasher;
  std::vector<char> slice(std::size_t{1} << 20);
  std::uint64_t done = 0;
  for (;;) {
    const ssize_t n = ::read(fd, slice.data(), slice.size());
    // A signal came before any byte was read: the read is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    done += static_cast<std::uint64_t>(n);
    if (done > size) return std::nullopt;
    hasher.add(slice.data(), static_cast<std::size_t>(n));
  }
  if (done != size) return std::nullopt;
  // What contentHash gives for the same bytes.
  return hasher.digest();
}

// Starts a real game with a loader that notes each picture it hands over, then hashes them by
// name, since the map is sorted: the order of loading does not matter.
std::string checkerId(std::string_view version, const PictureLoader& pictures) {
  std::map<std::string, gfx::Bitmap> seen;
  Hasher hasher;
  hasher.add(version);
  try {
    const auto game = std::make_unique<Game>();
    game->FormCreate(0, [&](const std::string& name) {
      gfx::Bitmap picture = pictures(name);
      seen.emplace(name, picture);
      return picture;
    });
  } catch (const std::exception& error) {
    // The checks fail the same way; nothing remembered is taken meanwhile.
    hasher.add(std::string_view("no pictures: ")).add(error.what());
  }
  // If the start failed halfway, the pictures loaded until then still count.
  for (const auto& [name, picture] : seen) {
    hasher.add(name).number(picture.width()).number(picture.height()).number(picture.transparent());
    hasher.add(picture.pixels().data(), picture.pixels().size() * sizeof(gfx::Colour));
  }
  // Sixteen hex digits, padded with zeros, and the terminating null.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hasher.digest()));
  return std::string(version) + "/" + text;
}

// Hashes just the fields that count for the state: the game and player of a good entry, the
// problem of any other. print.seal is not read, so a caller may pass a print whose seal is not set
// yet.
std::uint64_t seal(const KeptEntry& entry, const Fingerprint& print, std::string_view checker) {
  Hasher hasher;
  hasher.add(checker).add(entry.name).number(entry.state);
  if (entry.state == KeptEntry::State::good)
    hasher.number(entry.game.startTick)
        .number(entry.game.endTick)
        .number(entry.game.over)
        .number(entry.game.score)
        .number(entry.game.level)
        .add(problemText(entry.player));
  else
    hasher.add(problemText(entry.problem));  // as the index holds it
  return hasher.number(print.size).number(print.mtime).number(print.content).digest();
}

// The verdict must be final by now: a later change to the entry's state, game or problem breaks
// the seal, and recall then refuses it.
void fingerprint(KeptEntry& entry, std::uint64_t size, std::int64_t mtime, std::uint64_t content,
                 std::string_view checker) {
  Fingerprint print{size, mtime, content, 0};
  print.seal = seal(entry, print, checker);
  entry.print = print;
}

// Compares the cheap values first and calls `hash`, which may read a whole file, last. The content
// in said.print is not used, as a summary does not hold it.
std::optional<KeptEntry> recall(const KeptEntry& said, std::uint64_t size, std::int64_t mtime,
                                const std::function<std::optional<std::uint64_t>()>& hash,
                                std::string_view checker) {
  if (said.state == KeptEntry::State::unchecked || !said.print || said.print->size != size ||
      said.print->mtime != mtime)
    return std::nullopt;
  const std::optional<std::uint64_t> content = hash();
  if (!content) return std::nullopt;
  // Joins the fresh content hash to the remembered seal; sealing again matches if neither the
  // bytes, the verdict nor the checker changed.
  const Fingerprint print{size, mtime, *content, said.print->seal};
  if (seal(said, print, checker) != print.seal) return std::nullopt;
  KeptEntry entry = said;
  entry.print = print;
  return entry;
}

// Counts the bad entries alone; unchecked ones are passed over, and the first is the first in the
// order of `entries`.
std::optional<std::string> notListedLine(const std::vector<KeptEntry>& entries) {
  std::size_t count = 0;
  const KeptEntry* first = nullptr;
  for (const KeptEntry& entry : entries) {
    if (entry.state != KeptEntry::State::bad) continue;
    if (!first) first = &entry;
    ++count;
  }
  if (!first) return std::nullopt;
  if (count == 1)
    return "a kept game is not listed: " + first->problem + " (the file is left as it is)";
  return std::to_string(count) +
         " kept games are not listed: they do not replay (the first: " + first->problem +
         "); the files are left as they are";
}

}  // namespace vendra::keep
