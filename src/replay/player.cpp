// Playing a recording back: the inputs due before each tick, then the tick,
// every checksum passed compared with the state's.
#include "game/game.h"
#include "game/state_checksum.h"
#include "replay/checksum_text.h"
#include "replay/replay.h"

namespace vendra::replay {

// Steps a replay for a caller that does the work: next() names an input or a tick, the caller
// carries it out, and ticked() advances the count that recorded lines are matched against.
// Checksums are compared inside next() and never handed out as steps. The first outcome other than
// playing is final, and describeOutcome() puts it in words.
Player::Player(const Game& game, Reader& reader) : game_(game), reader_(reader) {}

bool Player::matches(std::uint64_t expected) {
  const std::uint64_t actual = stateChecksum(game_);
  if (actual == expected) {
    ++checksMatched_;
    return true;
  }
  // Setting the outcome is what stops the replay: over() turns true and every later next() returns
  // at once.
  outcome_ = Outcome::mismatch;
  mismatchTick_ = ticks_;
  expected_ = expected;
  actual_ = actual;
  return false;
}

Player::Next Player::end(Outcome outcome) {
  if (outcome_ == Outcome::playing) outcome_ = outcome;
  return {};
}

Player::Next Player::next() {
  if (over()) return {};
  for (;;) {
    // One line is read ahead and kept until ticks_ reaches its tick: a line of tick 7 read at tick
    // 5 waits while two ticks are handed out.
    if (!pending_ && !bodyOver_) {
      pending_ = reader_.next();
      bodyOver_ = !pending_;
    }
    if (!pending_ || pending_->tick != ticks_) break;
    const Line line = *pending_;
    pending_.reset();
    // Tested before the line's kind, so a check due after the game closed is not compared either.
    if (game_.Closed) return end(Outcome::closed);
    if (line.kind == Line::Kind::input) return {Next::What::input, line.input};
    if (!matches(line.checksum)) return {};
  }
  if (bodyOver_) {
    // An end line at a later tick falls through to more ticks: with the last check at 300 and the
    // end at 342, ticks run with no line due until ticks_ is 342.
    if (reader_.endTick() == ticks_) {
      if (matches(reader_.endChecksum())) outcome_ = Outcome::finished;
      return {};
    }
    // Nothing tells how many more ticks ran, so the last line's tick is not run.
    if (!reader_.endTick()) return end(Outcome::cutShort);
  }
  if (game_.Closed) return end(Outcome::closed);
  return {Next::What::tick, {}};
}

std::string_view outcomeName(Player::Outcome outcome) {
  switch (outcome) {
    case Player::Outcome::playing:
      return "playing";
    case Player::Outcome::finished:
      return "finished";
    case Player::Outcome::cutShort:
      return "cut_short";
    case Player::Outcome::closed:
      return "closed";
    case Player::Outcome::mismatch:
      return "mismatch";
  }
  return "playing";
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
  return {};
}

}  // namespace vendra::replay
