// The kept games as a table: the files' names (which say when each game was
// kept), which files stay (the ten best by score and the twenty latest),
// where a game ranks, and the table's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keep/game_watch.h"

namespace vendra::keep {

inline constexpr std::size_t kBestKept = 10;
inline constexpr std::size_t kLatestKept = 20;

// A kept file's name: "YYYYMMDD-HHMMSS-mmm-TAG.replay", the time (UTC, to
// the millisecond) the game was kept and a tag that sets apart two
// programs keeping at once (the desktop's process id): 1 to 16 characters
// of 0-9 and a-z.
std::string keptName(std::int64_t unixMilliseconds, std::string_view tag);
// The time a kept file's name holds, in milliseconds since 1970 (UTC);
// nothing for a name not of that form.
std::optional<std::int64_t> keptTime(std::string_view name);

// What a check read: the file's size and modification time, which tell
// cheaply whether it may have changed since, and a hash of its bytes,
// which tells that it has not; and the seal over them, the verdict and
// the checker (keep/remembered.h).
struct Fingerprint {
  std::uint64_t size = 0;
  std::int64_t mtime = 0;     // as the store tells it; 0 where it has none (the page)
  std::uint64_t content = 0;  // 0 as read from a summary, which holds the seal only
  std::uint64_t seal = 0;
  friend bool operator==(const Fingerprint&, const Fingerprint&) = default;
};

struct KeptEntry {
  enum class State { unchecked, good, bad };
  std::string name;
  std::int64_t time = 0;  // from the name
  State state = State::unchecked;
  GameSpan game;            // for a good one: what its replay gives
  std::string problem;      // for a bad one
  std::string player = {};  // the player's name the file holds ("# player: NAME"), if any
  std::optional<Fingerprint> print = std::nullopt;  // of the bytes the verdict is for, once known
};

// What tells the latest games, in a way a wrong clock cannot turn against
// the player: the games this program kept come first, the last kept first,
// in the order it kept them; then the others by the time in their names,
// where a time after `now` (a clock once set ahead, a file from another
// machine) counts for less than any time before it.
struct Recency {
  std::int64_t now = std::numeric_limits<std::int64_t>::max();  // ms since 1970
  std::vector<std::string> keptHere;                            // the first kept first
};

// The good entries, best first: higher score, then the earlier game.
std::vector<const KeptEntry*> bestFirst(const std::vector<KeptEntry>& entries);
// The good entries, the latest first.
std::vector<const KeptEntry*> latestFirst(const std::vector<KeptEntry>& entries,
                                          const Recency& recency);
// The good entries to delete: neither among the kBestKept best nor the
// kLatestKept latest; never the game this program kept last. Entries not
// checked (yet) and bad ones are never deleted: a program sees only the
// files it has checked, and from a part of the files this never picks one
// that the whole would keep.
std::vector<std::string> namesToDelete(const std::vector<KeptEntry>& entries,
                                       const Recency& recency);
// Where the good entry `name` stands among the best, from 1; 0 when it is
// not among the kBestKept best (or not a good entry).
std::size_t bestRank(const std::vector<KeptEntry>& entries, std::string_view name);
// What the game-over screen says of the good entry `name` among all the
// good ones: "your best so far" (the first game kept, or the best of
// them), "2nd of 3", "12th of 30"; empty when it is not a good entry.
std::string rankLine(const std::vector<KeptEntry>& entries, std::string_view name);
// The longest name of a player a kept file holds.
inline constexpr std::size_t kMaxPlayerName = 16;
// The name a kept file's text gives its player: the first comment line
// "# player: NAME" (at most 16 printable ASCII characters); empty if none.
std::string playerOf(std::string_view replayText);
// That comment line for `name`, with its line end: only its printable
// ASCII characters, the first kMaxPlayerName of them, trailing spaces
// dropped; empty when nothing is left (no name).
std::string playerComment(std::string_view name);

// A time as the table shows it ("2026-05-01 14:05"); the front end gives
// the local calendar.
using TimeText = std::function<std::string(std::int64_t unixMilliseconds)>;
// "2026-05-01 14:05" in the local calendar, as the C library tells it (the
// desktop's time zone, the browser's in the page).
std::string localTimeText(std::int64_t unixMilliseconds);
// The length of a game of `ticks` ticks as "m:ss".
std::string lengthText(std::uint32_t ticks);
// `vendra --best`: the best games numbered (the number --watch takes), then
// the latest, then the files that do not replay.
std::string tableText(const std::vector<KeptEntry>& entries, const TimeText& timeText,
                      const Recency& recency = {});
// One line of the menu's best scores.
struct BestLine {
  std::size_t rank = 0;  // from 1
  std::string name;      // the player's; empty when the file holds none
  std::int32_t score = 0;
  std::int32_t level = 0;
  std::string when;  // "2026-05-01 14:05"
  friend bool operator==(const BestLine&, const BestLine&) = default;
};
// The menu's lines, best first, the kBestKept best at most.
std::vector<BestLine> bestLines(const std::vector<KeptEntry>& entries, const TimeText& timeText);

}  // namespace vendra::keep
