// What a check found, remembered, so that a kept file that has not changed
// is not replayed again at every start; and the most checking one start
// does. The verdict stays the replay's: a remembered one is taken only for
// the very bytes it was found for (their size, time and hash), by the same
// game on the same pictures, sealed together with what it says, so that an
// edited summary is replayed again rather than believed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/picture_loader.h"
#include "keep/table.h"

namespace vendra::keep {

// A hash of a kept game's bytes (xxHash's XXH3, 64 bits).
std::uint64_t contentHash(std::string_view text);
// The same of a file, read a slice at a time; nothing when it cannot be
// read or does not hold `size` bytes.
std::optional<std::uint64_t> fileHash(const std::filesystem::path& file, std::uint64_t size);

// What a check's verdict depends on beside the file: the game's version
// and the pictures its games start with (their names, sizes and pixels).
// A verdict another checker found is not taken.
std::string checkerId(std::string_view version, const PictureLoader& pictures);

// The seal of a remembered verdict: a hash of the checker, the entry's
// verdict (state, game, problem) and the fingerprint's size, time and
// content hash.
std::uint64_t seal(const KeptEntry& entry, const Fingerprint& print, std::string_view checker);
// The entry's fingerprint for bytes of `size`, `mtime` and `content`,
// sealed with its verdict.
void fingerprint(KeptEntry& entry, std::uint64_t size, std::int64_t mtime, std::uint64_t content,
                 std::string_view checker);

// The verdict `said` remembers (with its fingerprint's size, time and
// seal) for bytes of `size` and `mtime` that hash to what `hash` gives
// (asked only when size and time match): `said` with its whole fingerprint
// when everything matches, else nothing and the file is replayed.
std::optional<KeptEntry> recall(const KeptEntry& said, std::uint64_t size, std::int64_t mtime,
                                const std::function<std::optional<std::uint64_t>()>& hash,
                                std::string_view checker);

// The most checking one start does, so that a folder of many long games
// costs a bounded time at every start: replays of kStartTicks ticks (about
// a second natively) and hashes of kStartBytes bytes. A check once begun runs to its
// end, so each start checks at least one file; the files not reached stay
// unchecked (never listed, never deleted) for a later start, which finds
// the ones checked already remembered.
inline constexpr std::uint64_t kStartTicks = 20'000'000;
inline constexpr std::uint64_t kStartBytes = std::uint64_t{1} << 30;

class StartBudget {
 public:
  explicit StartBudget(std::uint64_t ticks = kStartTicks, std::uint64_t bytes = kStartBytes)
      : ticks_(ticks), bytes_(bytes) {}
  // Whether another replay may begin.
  bool allowsReplay() const { return ticksSpent_ < ticks_; }
  // Whether a file of `size` bytes may be hashed.
  bool allowsHash(std::uint64_t size) const { return size <= bytes_ - bytesSpent_; }
  void replayed(std::uint64_t ticks) { ticksSpent_ += ticks; }
  void hashed(std::uint64_t size) { bytesSpent_ += std::min(size, bytes_ - bytesSpent_); }
  bool spent() const { return !allowsReplay(); }
  std::uint64_t bytesSpent() const { return bytesSpent_; }

 private:
  std::uint64_t ticks_, bytes_;
  std::uint64_t ticksSpent_ = 0, bytesSpent_ = 0;
};

// One line for every file that does not replay, however many there are:
// the one's problem, or how many and the first's; nothing for none.
std::optional<std::string> notListedLine(const std::vector<KeptEntry>& entries);

}  // namespace vendra::keep
