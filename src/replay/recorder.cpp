// Recording a game as it is played: each call's line is kept before the call
// goes to the game, and a checksum of the state every hundred ticks.
#include <charconv>
#include <initializer_list>

#include "game/state_checksum.h"
#include "replay/checksum_text.h"
#include "replay/replay.h"

namespace vendra::replay {

namespace {

void appendNumber(std::string& out, std::int64_t value) {
  char text[24];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, end);
}

void startLine(std::string& out, std::uint32_t tick, std::string_view word) {
  appendNumber(out, tick);
  out.append(" ").append(word);
}

// One call's line: its tick, its word and its values.
void writeCall(std::string& out, std::uint32_t tick, std::string_view word,
               std::initializer_list<int> values) {
  startLine(out, tick, word);
  for (const int value : values) {
    out.append(" ");
    appendNumber(out, value);
  }
  out.append("\n");
}

void writeCheck(std::string& out, std::uint32_t tick, std::string_view word, const Game& game) {
  startLine(out, tick, word);
  out.append(" ");
  appendChecksum(out, stateChecksum(game));
  out.append("\n");
}

}  // namespace

Recorder::Recorder(Game& game, std::string_view gameVersion, std::uint32_t seed) : game_(game) {
  pending_.append(kFormatName).append(" ");
  appendNumber(pending_, kFormatVersion);
  pending_.append("\ngame ").append(gameVersion).append("\nseed ");
  appendNumber(pending_, seed);
  pending_.append("\n");
  writeCheck(pending_, 0, "check", game_);
}

void Recorder::FormKeyDown(int key) {
  if (!finished_) writeCall(pending_, ticks_, "down", {key});
  game_.FormKeyDown(key);
}

void Recorder::FormKeyUp(int key) {
  if (!finished_) writeCall(pending_, ticks_, "up", {key});
  game_.FormKeyUp(key);
}

void Recorder::PaintBox1MouseMove(int x, int y) {
  if (!finished_) writeCall(pending_, ticks_, "move", {x, y});
  game_.PaintBox1MouseMove(x, y);
}

void Recorder::PaintBox1Click() {
  if (!finished_) writeCall(pending_, ticks_, "click", {});
  game_.PaintBox1Click();
}

void Recorder::Timer1Timer() {
  if (finished_) {
    game_.Timer1Timer();
    return;
  }
  // The tick counts, and its check is kept, also when it threw: what it did
  // up to the throw is part of the state.
  auto tickDone = [this] {
    ++ticks_;
    if (ticks_ % kCheckInterval == 0) writeCheck(pending_, ticks_, "check", game_);
    // A file holds no tick past the bound: the recording ends there.
    if (ticks_ == kMaxTick) finish();
  };
  try {
    game_.Timer1Timer();
  } catch (...) {
    tickDone();
    throw;
  }
  tickDone();
}

void Recorder::finish() {
  if (finished_) return;
  writeCheck(pending_, ticks_, "end", game_);
  finished_ = true;
}

}  // namespace vendra::replay
