// What a kept file holds, found by replaying it without pictures: its last
// game (score, level, length) when every checksum matches to the end line,
// or what is wrong with it. A number written beside a file never stands in
// for this: the table shows what the replay gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/picture_loader.h"
#include "gfx/bitmap.h"
#include "keep/game_watch.h"
#include "replay/replay.h"

namespace vendra {
class Game;
class Session;
}  // namespace vendra

namespace vendra::keep {

// The most ticks a check runs: a kept file holds a whole session up to its
// game's end, and a session is at most a day of play.
inline constexpr std::uint64_t kCheckTickBudget = replay::kMaxTick;

struct Verdict {
  bool good = false;
  std::string problem;      // when not good: one line saying what is wrong
  GameSpan game;            // when good: the file's last game
  std::uint32_t ticks = 0;  // ticks replayed
  // What the game raised while it replayed (the replay goes on, as the
  // game went on when it was played): how many errors and the first, or
  // empty.
  std::string gameErrors = {};
  // When good: the player's name the file gives (keep/table.h), if any.
  std::string player = {};
};

// The pictures the checks' games start with, read once from `source` and
// handed out as copies, so that a check costs no file reads. One thread at
// a time may use it.
class PictureCache {
 public:
  explicit PictureCache(PictureLoader source) : source_(std::move(source)) {}
  PictureLoader loader();

 private:
  PictureLoader source_;
  std::unordered_map<std::string, gfx::Bitmap> pictures_;
};

// Replays one kept file, a slice at a time (the page runs it between its
// ticks; the desktop on a thread of its own).
class KeptCheck {
 public:
  // The text in memory; it must outlive the check.
  KeptCheck(std::string_view text, std::string name, const PictureLoader& pictures,
            std::uint64_t tickBudget = kCheckTickBudget);
  // Not a temporary string: keep the text where it outlives the check.
  template <replay::TemporaryString Text>
  KeptCheck(Text&& text, std::string name, const PictureLoader& pictures,
            std::uint64_t tickBudget = kCheckTickBudget) = delete;
  // A file, read in slices: memory does not grow with its size.
  KeptCheck(const std::filesystem::path& file, const PictureLoader& pictures,
            std::uint64_t tickBudget = kCheckTickBudget);
  ~KeptCheck();
  KeptCheck(const KeptCheck&) = delete;
  KeptCheck& operator=(const KeptCheck&) = delete;

  // Runs at most `ticks` more ticks; true once the verdict is in.
  bool step(std::uint64_t ticks);
  bool done() const { return verdict_.has_value(); }
  // Known once done().
  const Verdict& verdict() const { return *verdict_; }

 private:
  void start(std::unique_ptr<replay::Reader> reader, const PictureLoader& pictures);
  void finish();
  void fail(std::string problem);
  void noteErrors();

  std::string name_;
  std::string player_;  // the name the file's first lines give
  std::uint64_t budget_;
  std::unique_ptr<Session> session_;
  GameWatch watch_;
  std::uint32_t errors_ = 0;
  std::string firstError_;
  std::optional<Verdict> verdict_;
};

// A whole check at once.
Verdict checkKept(std::string_view text, const std::string& name, const PictureLoader& pictures,
                  std::uint64_t tickBudget = kCheckTickBudget);
Verdict checkKept(const std::filesystem::path& file, const PictureLoader& pictures,
                  std::uint64_t tickBudget = kCheckTickBudget);

// The end line a kept file closes with: the session is over after `ticks`
// ticks, with the game's state as it is now ("4013 end 5c0f...\n").
std::string endLine(std::uint32_t ticks, const Game& game);

}  // namespace vendra::keep

namespace vendra::keep {

// Runs a replaying session without pictures until `ticks` ticks have run
// (or the replay is over): the lead-in of a kept game, before its Start
// click, which a viewer need not watch.
void runLeadIn(Session& session, std::uint32_t ticks);

// Where watching a kept game starts: a second of the menu before its Start
// click.
inline constexpr std::uint32_t kMenuShownBeforeStart = 66;
inline std::uint32_t watchFrom(std::uint32_t startTick) {
  return startTick > kMenuShownBeforeStart ? startTick - kMenuShownBeforeStart : 0;
}

}  // namespace vendra::keep
