// Recorded games: the seed and every call into the game's input handlers,
// with the tick before which each arrived, and a checksum of the state every
// 100 ticks. The game is deterministic given these, so a recording replays
// to the same state on every build. The file's text form is described in
// docs/replay-format.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/game.h"

namespace vendra::replay {

// The first line of every replay file names the format and its version.
inline constexpr std::string_view kFormatName = "vendra-replay";
inline constexpr int kFormatVersion = 1;
// A checksum of the state is kept before every tick whose number is a
// multiple of this (tick 0 included), and at the end.
inline constexpr std::uint32_t kCheckInterval = 100;

// Bounds a file must keep; anything past them is a bad file.
inline constexpr std::uint32_t kMaxTick = 5'760'000;  // a day of play at 15 ms a tick
inline constexpr int kMaxKeyCode = 65535;             // key codes are 16-bit
inline constexpr int kMinCoordinate = -32768;         // the pointer, in picture pixels
inline constexpr int kMaxCoordinate = 32767;
inline constexpr std::size_t kMaxLineLength = 200;
inline constexpr std::uintmax_t kMaxFileSize = 256u << 20;

// A file that is not a replay, or breaks one of its rules. The message names
// the file and, where there is one, the line: "FILE: line N: what is wrong".
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One line of a replay's body, in file order. Every line has the number of
// the tick before which it happened: T ticks had run (ticks count from 0).
struct Line {
  enum class Kind {
    keyDown,    // FormKeyDown(a)
    keyUp,      // FormKeyUp(a)
    mouseMove,  // PaintBox1MouseMove(a, b)
    click,      // PaintBox1Click()
    check,      // the state's checksum is `checksum` at this point
  };
  std::uint32_t tick = 0;
  Kind kind = Kind::check;
  int a = 0;
  int b = 0;
  std::uint64_t checksum = 0;
  friend bool operator==(const Line&, const Line&) = default;
};

struct Replay {
  std::string gameVersion;  // of the game that recorded it
  std::uint32_t seed = 0;
  std::vector<Line> lines;
  // The "end" line: the session ended before tick `endTick` with this
  // checksum. A file without one was cut short (the game was killed): it
  // replays up to its last line.
  std::optional<std::uint32_t> endTick;
  std::uint64_t endChecksum = 0;
  // A last line without its newline was dropped: what a cut made mid-write
  // leaves.
  bool droppedPartialLine = false;
  bool cutShort() const { return !endTick.has_value(); }
};

// Reads a replay's text; `name` is the file's name for the messages. Throws
// ReplayError.
Replay parseReplay(std::string_view text, const std::string& name);
// Reads and parses a file, refusing one larger than kMaxFileSize.
Replay readReplayFile(const std::filesystem::path& file);

// Writes a replay as the game is played: forwards each call to the game and
// keeps its line. The text made so far waits in pending() for the caller to
// write out; the caller owns the file and when it is flushed.
class Recorder {
 public:
  // `game` has been started with `seed`; the header and the check before
  // tick 0 are pending at once.
  Recorder(Game& game, std::string_view gameVersion, std::uint32_t seed);

  // The handlers and the tick, as the front end would call them on the game.
  // A call that throws is still recorded (its effects up to the throw are
  // part of the state); the exception goes on to the caller.
  void FormKeyDown(int key);
  void FormKeyUp(int key);
  void PaintBox1MouseMove(int x, int y);
  void PaintBox1Click();
  void Timer1Timer();

  // The session is over (the game closed, or the window did): the end line.
  // Nothing is recorded after it.
  void finish();

  std::uint32_t ticks() const { return ticks_; }
  bool finished() const { return finished_; }
  const std::string& pending() const { return pending_; }
  void clearPending() { pending_.clear(); }

 private:
  Game& game_;
  std::string pending_;
  std::uint32_t ticks_ = 0;
  bool finished_ = false;
};

// Plays a replay back onto a game started with its seed, one tick at a time,
// comparing every checksum it passes. It stops at the first one that differs.
class Player {
 public:
  // An error raised by the game during a call or a tick: the game goes on,
  // as it does in the window. By default the errors are ignored.
  using ErrorHandler = std::function<void(const std::string& message)>;

  Player(Game& game, const Replay& replay, ErrorHandler onGameError = {});

  // Makes the calls due before the next tick, then that tick. Returns false
  // (and runs nothing more) once the replay is over: its end reached, the
  // file's last line passed, the game closed, or a checksum differed.
  bool step();

  enum class Outcome {
    playing,
    finished,  // the end line reached, every checksum matched
    cutShort,  // the file ended without its end line; every checksum matched
    closed,    // the game closed (Exit) before the recording's end: it parts ways
    mismatch,  // a checksum differed
  };
  Outcome outcome() const { return outcome_; }
  std::uint32_t ticks() const { return ticks_; }  // ticks run so far
  std::uint32_t checksMatched() const { return checksMatched_; }
  // Where a checksum differed: the tick, and the two values.
  std::uint32_t mismatchTick() const { return mismatchTick_; }
  std::uint64_t expectedChecksum() const { return expected_; }
  std::uint64_t actualChecksum() const { return actual_; }

 private:
  Game& game_;
  const Replay& replay_;
  ErrorHandler onGameError_;
  std::size_t next_ = 0;
  std::uint32_t ticks_ = 0;
  std::uint32_t checksMatched_ = 0;
  Outcome outcome_ = Outcome::playing;
  std::uint32_t mismatchTick_ = 0;
  std::uint64_t expected_ = 0;
  std::uint64_t actual_ = 0;
};

// One line saying how a replay ended, for the window, the page and stderr:
// "replay finished at tick 4000: 41 checksums matched",
// "checksum differs at tick 300 (expected ..., got ...)".
std::string describeOutcome(const Player& player);

}  // namespace vendra::replay
