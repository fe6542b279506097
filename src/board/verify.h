// What the board takes from a submitted file, found by replaying it with
// the game's own core and no pictures: the header first (cheap, before the
// file is stored), then the whole check (the replay, its last game, the
// day's fixed start, the part a later file of the session must begin with).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/picture_loader.h"
#include "keep/game_watch.h"

namespace vendra::board {

// At most this many ticks of play after the game's game over: the game-over
// screen a kept file runs on for (some 2 s), with room to spare.
inline constexpr std::uint32_t kMaxTicksAfterGameOver = 333;  // 5 s
// The tick budget of one check: a session expires long before.
inline constexpr std::uint64_t kTickBudget = 1'000'000;  // some 4 h of play
// The day's game begins with the pointer here and a click, before the
// first tick: on the middle of Start.
inline constexpr int kDailyStartX = 79;
inline constexpr int kDailyStartY = 563;

struct Refusal {
  int status = 422;
  std::string reason;
};

// The header: the format, the game version (only this build's rules are
// known), the session's seed.
std::optional<Refusal> checkHeader(std::string_view text, std::uint32_t seed,
                                   std::string_view gameVersion);

struct Verified {
  std::optional<Refusal> refusal;
  keep::GameSpan game;      // the file's last game, over
  std::uint32_t ticks = 0;  // the file's whole length (its end line's tick)
  // The file less its end line (and what follows): a later file of the
  // session begins with exactly these bytes.
  std::size_t prefixLength = 0;
  std::string prefixHash;
  std::string inputsHash;   // every input with its tick, for the day's copies
  bool fixedStart = false;  // begins as the day's game must
};

// Time since the session was issued against the ticks played: a game of T
// ticks cannot arrive sooner than T x 15 ms x `factor`; one that comes later
// than twice its ticks' time and 20 minutes (pauses stop the ticks) is
// taken but flagged for review.
struct Timing {
  bool tooEarly = false;
  bool flagged = false;
};
inline constexpr std::int64_t kTickMs = 15;
inline constexpr std::int64_t kPauseAllowanceMs = 20 * 60 * 1000;
Timing timing(std::int64_t elapsedMs, std::uint32_t ticks, double factor);

// One thread at a time per loader (see keep::PictureCache).
Verified verify(std::string_view text, const PictureLoader& pictures,
                std::uint64_t tickBudget = kTickBudget);

}  // namespace vendra::board
