// Recorded games: the seed and every input into the game's handlers, with
// the tick before which each arrived, and a checksum of the state every 100
// ticks. The game is deterministic given these, so a recording replays to
// the same state on every build. The file's text form is described in
// docs/replay-format.md; this library is the one place that reads and
// writes it.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/input.h"

namespace vendra {
class Game;
}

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
    input,  // a call into the game's handlers
    check,  // the state's checksum is `checksum` at this point
  };
  std::uint32_t tick = 0;
  Kind kind = Kind::check;
  Input input;
  std::uint64_t checksum = 0;

  static Line call(std::uint32_t tick, const Input& input) { return {tick, Kind::input, input, 0}; }
  static Line check(std::uint32_t tick, std::uint64_t checksum) {
    return {tick, Kind::check, {}, checksum};
  }
  friend bool operator==(const Line&, const Line&) = default;
};

// The three header lines.
struct Header {
  std::string gameVersion;  // of the game that recorded it
  std::uint32_t seed = 0;
};

// A string that dies at the end of the statement that made it (a function's
// result, say), as the type a forwarding reference deduces for it (a named
// string deduces a reference): whatever keeps a view of the text it is given
// would read the lines from freed memory at the next tick.
template <typename Text>
concept TemporaryString = std::same_as<std::remove_cv_t<Text>, std::string>;

// Reads a replay one line at a time, every rule of the format checked, so
// that a file of any length takes the same small memory. The header is read
// at once. Text in memory is read in place; a file is read in slices.
class Reader {
 public:
  // `text` must outlive the reader; `name` names it in the messages.
  // Throws ReplayError for a bad header.
  Reader(std::string_view text, std::string name);
  // Not a temporary string: keep the text where it outlives the reader.
  template <TemporaryString Text>
  Reader(Text&& text, std::string name) = delete;
  // Opens a file, refusing a folder, anything but a regular file and one
  // larger than kMaxFileSize. Throws ReplayError.
  explicit Reader(const std::filesystem::path& file);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  const Header& header() const { return header_; }
  const std::string& name() const { return name_; }

  // The next body line, in file order; nothing once the body is over: the
  // end line read (and nothing but comments after it), or the file's end.
  // Throws ReplayError naming the line that breaks a rule.
  std::optional<Line> next();
  // Reads the rest of the file, checking every line. Throws ReplayError.
  void drain();

  // Known once next() has given nothing:
  // the "end" line: the session ended before tick `endTick` with this
  // checksum. A file without one was cut short (the game was killed): it
  // replays up to its last line.
  std::optional<std::uint32_t> endTick() const { return endTick_; }
  std::uint64_t endChecksum() const { return endChecksum_; }
  // A last line without its newline was dropped: what a cut made mid-write
  // leaves.
  bool droppedPartialLine() const { return droppedPartialLine_; }
  // The tick of the last body line read, the end line's included.
  std::uint32_t lastTick() const { return lastTick_; }

 private:
  [[noreturn]] void fail(const std::string& what) const;
  [[noreturn]] void failHere(const std::string& what) const;
  bool nextLine(std::string_view& line);
  bool nextItem(std::string_view& line);
  bool refill();
  void readHeader();
  void readFormatLine();
  std::string_view headerValue(std::string_view key, std::string_view form);
  void checkBytes(std::string_view line) const;

  std::string name_;
  Header header_;
  // The text: all of it in memory, or the current slice of a file.
  std::string_view text_;
  std::size_t position_ = 0;
  std::FILE* file_ = nullptr;
  std::vector<char> slice_;  // a file's bytes not yet read as lines
  std::string carry_;        // a line that runs across two slices
  bool fileAtEnd_ = false;
  std::uint64_t bytesRead_ = 0;
  std::size_t lineNumber_ = 0;
  std::string partial_;  // a last line without its newline
  bool bodyOver_ = false;
  std::size_t endLine_ = 0;
  std::uint32_t lastTick_ = 0;
  std::optional<std::uint32_t> endTick_;
  std::uint64_t endChecksum_ = 0;
  bool droppedPartialLine_ = false;
};

// A whole replay in memory, for tools and tests.
struct Replay {
  std::string gameVersion;
  std::uint32_t seed = 0;
  std::vector<Line> lines;
  std::optional<std::uint32_t> endTick;
  std::uint64_t endChecksum = 0;
  bool droppedPartialLine = false;
  bool cutShort() const { return !endTick.has_value(); }
};

// Reads a replay's text whole; `name` is the file's name for the messages.
// Throws ReplayError.
Replay parseReplay(std::string_view text, const std::string& name);
// Reads a file whole, refusing one larger than kMaxFileSize. Throws
// ReplayError.
Replay readReplayFile(const std::filesystem::path& file);
// Checks a whole file, line by line, and gives its header. Throws ReplayError.
Header checkReplayFile(const std::filesystem::path& file);

// The text of a replay, in the form the recorder writes: the header, the
// lines and the end line when there is one.
std::string replayText(const Replay& replay);
// A body line's text, with its newline, appended to `out`.
void appendLine(std::string& out, const Line& line);

// Writes a replay as the game is played. The front end (or the session)
// tells it each input before handing it to the game, and each tick once it
// ran; the text made so far waits for takePending() by whoever owns the file.
class Recorder {
 public:
  // `game` has been started with `seed` and has not ticked; the header and
  // the check before tick 0 are pending at once.
  Recorder(const Game& game, std::string_view gameVersion, std::uint32_t seed);

  // An input about to be handed to the game.
  void input(const Input& input);
  // A tick has run (also one that threw: what it did up to the throw is part
  // of the state): counted, and its check kept every kCheckInterval ticks.
  // At kMaxTick the recording ends.
  void ticked();
  // The session is over (the game closed, or the window did): the end line.
  // Nothing is recorded after it.
  void finish();

  std::uint32_t ticks() const { return ticks_; }
  bool finished() const { return finished_; }
  // The text made since the last take.
  std::string takePending() { return std::exchange(pending_, {}); }

 private:
  const Game& game_;
  std::string pending_;
  std::uint32_t ticks_ = 0;
  bool finished_ = false;
};

// Reads a replay back against a game started with its seed: it says what
// to do next (an input, or the tick) and compares every checksum it passes
// with the game's state. It stops at the first one that differs. The calls
// themselves are the caller's (the session's, with its error policy).
class Player {
 public:
  // `reader` has read the header and nothing more; both outlive the player.
  Player(const Game& game, Reader& reader);

  // The next thing to do: hand `input` to the game, run one tick (and then
  // call ticked()), or nothing more: the replay is over (its end reached,
  // the file's last line passed, the game closed, or a checksum differed).
  // A line that breaks the format's rules throws ReplayError.
  struct Next {
    enum class What { input, tick, over };
    What what = What::over;
    Input input;
  };
  Next next();
  void ticked() { ++ticks_; }

  enum class Outcome {
    playing,
    finished,  // the end line reached, every checksum matched
    cutShort,  // the file ended without its end line; every checksum matched
    closed,    // the game closed (Exit) before the recording's end: it parts ways
    mismatch,  // a checksum differed
  };
  Outcome outcome() const { return outcome_; }
  bool over() const { return outcome_ != Outcome::playing; }
  std::uint32_t ticks() const { return ticks_; }  // ticks run so far
  std::uint32_t checksMatched() const { return checksMatched_; }
  // Where a checksum differed: the tick, and the two values.
  std::uint32_t mismatchTick() const { return mismatchTick_; }
  std::uint64_t expectedChecksum() const { return expected_; }
  std::uint64_t actualChecksum() const { return actual_; }

 private:
  bool matches(std::uint64_t expected);
  Next end(Outcome outcome);

  const Game& game_;
  Reader& reader_;
  std::optional<Line> pending_;  // the next line, read ahead
  bool bodyOver_ = false;
  std::uint32_t ticks_ = 0;
  std::uint32_t checksMatched_ = 0;
  Outcome outcome_ = Outcome::playing;
  std::uint32_t mismatchTick_ = 0;
  std::uint64_t expected_ = 0;
  std::uint64_t actual_ = 0;
};

// "finished", "cut_short", "mismatch", "closed" or "playing": the outcome
// as the runner prints it and the page reads it.
std::string_view outcomeName(Player::Outcome outcome);

// One line saying how a replay ended, for the window, the page and stderr:
// "replay finished at tick 4000: 41 checksums matched",
// "checksum differs at tick 300 (expected ..., got ...)".
std::string describeOutcome(const Player& player);

}  // namespace vendra::replay
