// Playing a recording back: the calls due before each tick, then the tick,
// every checksum passed compared with the state's.
#include <exception>

#include "game/state_checksum.h"
#include "replay/checksum_text.h"
#include "replay/replay.h"

namespace vendra::replay {

// Both the game and the replay are held by reference, so they must outlive the player.
Player::Player(Game& game, const Replay& replay, ErrorHandler onGameError)
    : game_(game), replay_(replay), onGameError_(std::move(onGameError)) {}

bool Player::step() {
  if (outcome_ != Outcome::playing) return false;
  // Compares the state with a checksum of the file; false when it differs.
  auto matches = [this](std::uint64_t expected) {
    const std::uint64_t actual = stateChecksum(game_);
    if (actual == expected) {
      ++checksMatched_;
      return true;
    }
    outcome_ = Outcome::mismatch;
    mismatchTick_ = ticks_;
    expected_ = expected;
    actual_ = actual;
    return false;
  };
  // Runs one call of the game; an error goes to the handler and play goes
  // on, as in the window.
  auto guarded = [this](auto&& call) {
    // Only exceptions derived from std::exception are swallowed here; anything else leaves step().
    try {
      call();
    } catch (const std::exception& e) {
      if (onGameError_) onGameError_(e.what());
    }
  };

  const std::vector<Line>& lines = replay_.lines;
  // next_ keeps its place between steps. The equality test relies on ticks never decreasing in the
  // lines, which the reader enforces: a line with a tick already passed would stop the loop here
  // for good.
  for (; next_ < lines.size() && lines[next_].tick == ticks_; ++next_) {
    // Tested before each line, so a call that closes the game ends the replay as closed if another
    // line, even a check, is due at this tick.
    if (game_.Closed) {
      outcome_ = Outcome::closed;
      return false;
    }
    const Line& line = lines[next_];
    switch (line.kind) {
      case Line::Kind::keyDown:
        guarded([&] { game_.FormKeyDown(line.a); });
        break;
      case Line::Kind::keyUp:
        guarded([&] { game_.FormKeyUp(line.a); });
        break;
      case Line::Kind::mouseMove:
        guarded([&] { game_.PaintBox1MouseMove(line.a, line.b); });
        break;
      case Line::Kind::click:
        guarded([&] { game_.PaintBox1Click(); });
        break;
      case Line::Kind::check:
        if (!matches(line.checksum)) {
          // The return skips the loop's own increment, so the failed check is stepped over by
          // hand.
          ++next_;
          return false;
        }
        break;
    }
  }

  // Compared before Closed is looked at: a recording that ended because the game closed counts as
  // finished. An empty endTick equals no tick, so a cut file passes on to the next test.
  if (replay_.endTick == ticks_) {
    if (matches(replay_.endChecksum)) outcome_ = Outcome::finished;
    return false;
  }
  // With a last line at tick 250, ticks 0 to 249 run, that line is played, and the replay stops
  // with ticks_ at 250.
  if (replay_.cutShort() && next_ == lines.size()) {
    outcome_ = Outcome::cutShort;
    return false;
  }
  if (game_.Closed) {
    outcome_ = Outcome::closed;
    return false;
  }
  guarded([&] { game_.Timer1Timer(); });
  // A tick that threw is counted too, as the recorder does, or later lines would arrive a tick
  // late.
  ++ticks_;
  return true;
}

namespace {

std::string checksums(std::uint32_t count) {
  return std::to_string(count) + (count == 1 ? " checksum matched" : " checksums matched");
}

}  // namespace

std::string describeOutcome(const Player& player) {
  const std::string tick = std::to_string(player.ticks());
  switch (player.outcome()) {
    case Player::Outcome::playing:
      return "replaying at tick " + tick + ": " + checksums(player.checksMatched()) + " so far";
    case Player::Outcome::finished:
      return "replay finished at tick " + tick + ": " + checksums(player.checksMatched());
    case Player::Outcome::cutShort:
      return "replay cut short at tick " + tick +
             " (the file ends there without its end line): " + checksums(player.checksMatched());
    case Player::Outcome::closed:
      return "the game closed at tick " + tick +
             ", before the recording's end: " + checksums(player.checksMatched());
    case Player::Outcome::mismatch:
      return "checksum differs at tick " + std::to_string(player.mismatchTick()) + " (expected " +
             checksumText(player.expectedChecksum()) + ", got " +
             checksumText(player.actualChecksum()) + ")";
  }
  // Reached only by a value outside the enumeration, since each outcome returns above.
  return {};
}

}  // namespace vendra::replay
