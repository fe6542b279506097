// The kept-games keeper, one for every front end: it takes the session's
// recording as it is made, keeps each game when it ends (and a game under
// way when the session ends) through a store, checks every kept game by
// replaying it a slice at a time between ticks, deletes what no longer
// stays, and hands out the list and the lines written over the picture.
// Platform-free: the store is a port (keep/store.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/picture_loader.h"
#include "keep/check.h"
#include "keep/game_watch.h"
#include "keep/overlay.h"
#include "keep/remembered.h"
#include "keep/store.h"
#include "keep/table.h"
#include "replay/replay.h"

namespace vendra {
class Session;
}

namespace vendra::keep {

// Ticks of checking after each of the game's. Measured (bench/keep_bench,
// BM_CheckSliceFromFile): 2.1 ms a slice on the window's thread, its file
// read included, against the 15 ms of a tick, so the window checks between
// its ticks as the page does, and no thread of its own is needed for it.
inline constexpr std::uint64_t kCheckSlice = 1500;

// About two seconds of ticks: how long the window's and the page's kept
// games run on past their game over (Options::runOn).
inline constexpr std::uint32_t kRunOnTicks = 133;

// What the keeper tells the player: what it found (a file that does not
// replay, an index that disagrees) or a failure (a game that could not be
// kept), which a front end may show more plainly.
enum class Tell : std::uint8_t { finding, failure };

class Keeper {
 public:
  using Say = std::function<void(Tell kind, const std::string& message)>;
  // Milliseconds since 1970 (UTC), for the kept files' names.
  using Clock = std::function<std::int64_t()>;

  struct Options {
    Options() = default;
    explicit Options(std::string fileTag) : tag(std::move(fileTag)) {}
    std::string tag;  // sets this program's file names apart (keptName)
    std::uint64_t checkSlice = kCheckSlice;
    Clock clock;  // the system's clock when empty
    // The longest a recording holds: a game ending later is not kept.
    std::uint32_t tickBound = replay::kMaxTick;
    // Ticks a kept game runs on past its game over (the player leaving the
    // game-over screen ends it sooner), so that watching it shows the
    // explosion and the game-over screen; 0: kept at the game over.
    std::uint32_t runOn = 0;
    // The game's version (this build's when empty): a check remembered by
    // another is not taken.
    std::string version = {};
    // The checking before the list settles (keep/remembered.h).
    std::uint64_t startTicks = kStartTicks;
    std::uint64_t startBytes = kStartBytes;
    // How long one step() may go on with slice after slice: a long kept
    // game (a day of ticks) is checked in a second or two rather than a
    // minute of 1,500-tick slices, and a tick still has most of its 15 ms.
    // Zero: one slice a step.
    std::chrono::microseconds stepTime{3000};
  };

  // The checks' games start with `pictures`. Messages go to `say`.
  Keeper(KeptStore& store, PictureLoader pictures, Say say, Options options);
  ~Keeper();
  Keeper(const Keeper&) = delete;
  Keeper& operator=(const Keeper&) = delete;

  // ---- the session being played ------------------------------------------
  // A fresh session, recorded from its first tick: nothing of an earlier
  // one is kept with its games.
  void sessionStarted();
  // The session's recorded text, as it is taken after each tick.
  void recorded(std::string_view text);
  // After each tick: a game that ended is kept; what the store has to tell
  // is taken in.
  void afterTick(const Session& session);
  // The session ends (the program, the page left, another session in its
  // place): a game under way is kept as it stands. Call it after the last
  // recorded() and before the recording's own end line.
  void sessionEnds(const Session& session);
  // Keeping on or off (the page's setting): a game ending while off is not
  // kept; the recording goes on, so that keeping turned on keeps the game
  // being played.
  void setOn(bool on) { on_ = on; }
  bool on() const { return on_; }
  // The player's name, written into each game kept from now on as its
  // "# player: NAME" comment (keep/table.h), for the best-scores table.
  // Only printable ASCII is kept of it, at most kMaxPlayerName
  // characters; empty: no name.
  void setPlayer(std::string_view name) { player_ = playerComment(name); }

  // ---- the checks ----------------------------------------------------------
  // Slices of the checks for up to stepTime: the game just kept first,
  // then the ones the store's summary remembers, then the rest. True while
  // there is more to check.
  bool step();
  // Checks until settled, and the store told (vendra --best, --watch): the
  // games past this start's budget are left unchecked.
  void checkAll();
  // The program ends: this run's own games are checked, so that the store's
  // summary has them; the rest waits for the next start.
  void finish();
  // The player deleted the game `name` (the store did already).
  void forget(const std::string& name);

  // ---- what it has to show -------------------------------------------------
  // Every game known: found, kept, checked or not.
  const std::vector<KeptEntry>& entries() const { return entries_; }
  // Every game found and kept so far checked (or this start's budget of
  // checking spent: the rest goes on after), and the store done finding.
  // Once settled, the list stays settled.
  bool settled() const;
  // Changes with every change of the list (for a front end that shows it).
  std::uint64_t version() const { return version_; }
  // The menu's best scores and the game-over screen's rank line.
  const Overlay& overlay() const { return overlay_; }
  // Whether the game kept last had reached its game over (one kept as it
  // stood, the session ending during play, had not): a store is told so
  // while it writes the game.
  bool keptGameOver() const { return keptOver_; }
  // Where a kept game's own play begins (its last Start click), for
  // watching it; nothing for a game not known good.
  std::optional<std::uint32_t> startTick(std::string_view name) const;

 private:
  struct Pending;  // a game to check, its text in memory or its file
  void takeNews();
  void keep(const Session& session, bool over);
  // A game over's run-on ends: the game is kept as of the last tick it was
  // on the game-over screen (a click that left it, and one on Start, are
  // the next game's).
  void keepRunOn();
  void keepText(std::string text, bool over);
  void add(FoundGame game, bool first);
  bool work(bool onlyMine);
  bool isMine(const std::string& name) const;
  // `ran`: the check ran to its verdict (not stopped by missing pictures).
  void verdict(const Verdict& verdict, bool ran = true);
  bool recalled();
  void fingerprintCurrent();
  const std::string& checker();
  void tell();

  KeptStore& store_;
  PictureLoader pictures_;
  std::unique_ptr<PictureCache> cache_;
  Say say_;
  Options options_;
  bool on_ = true;
  std::string player_;  // the comment line written into each kept game

  std::string sessionText_;
  GameWatch watch_;
  std::optional<std::uint32_t> keepAt_;  // a game over's run-on ends at this tick
  // During a run-on: the recording's length and its end line as of the last
  // tick on the game-over screen.
  std::size_t runOnLength_ = 0;
  std::string runOnEnd_;
  bool keptOver_ = false;
  bool full_ = false;  // the session reached the longest a recording holds
  std::string lastKept_;
  std::vector<std::string> mine_;  // the games this run kept
  bool writeFailed_ = false;
  bool foundAll_ = false;

  std::vector<KeptEntry> entries_;
  std::vector<std::unique_ptr<Pending>> pending_;  // unchecked, the next first
  std::unique_ptr<Pending> current_;               // being checked
  std::string checking_;                           // its name
  std::unique_ptr<KeptCheck> check_;
  Overlay overlay_;
  std::uint64_t version_ = 0;

  StartBudget budget_;
  std::optional<std::string> checker_;  // once known
  std::vector<KeptEntry> notListed_;    // found not to replay before the list settled
  bool settledOnce_ = false;
};

// The list as the page shows it, in the order shown (the best by rank, then
// the rest latest first), as JSON: [{"name", "time", "rank", "score",
// "level", "length"}, {"name", "time", "rank": 0, "problem"} or, while it
// is being checked, {"name", "time", "rank": 0, "unchecked": true}].
std::string listJson(const std::vector<KeptEntry>& entries);

}  // namespace vendra::keep
