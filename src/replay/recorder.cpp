// Writing replays: the text of each line, a whole replay's text, and the
// recorder that keeps a game's inputs and checksums as it is played.
#include <charconv>

#include "game/game.h"
#include "game/state_checksum.h"
#include "replay/checksum_text.h"
#include "replay/replay.h"
#include "replay/words.h"

namespace vendra::replay {

namespace {

// Builds replay text by appending to a string, from numbers up to whole lines. The recorder uses
// the same helpers as replayText(), so both write one form. Its constructor, input(), ticked() and
// finish() add to pending_ in call order, which is the file's order, and ticks_ stamps each line.
void appendNumber(std::string& out, std::int64_t value) {
  // The longest 64-bit value, the lowest negative one, takes 20 characters, so the conversion
  // always fits.
  char text[24];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, end);
}

void appendWord(std::string& out, std::uint32_t tick, std::string_view word) {
  appendNumber(out, tick);
  out.append(" ").append(word);
}

void appendChecksumLine(std::string& out, std::uint32_t tick, std::string_view word,
                        std::uint64_t checksum) {
  appendWord(out, tick, word);
  out.append(" ");
  appendChecksum(out, checksum);
  out.append("\n");
}

void appendHeader(std::string& out, std::string_view gameVersion, std::uint32_t seed) {
  out.append(kFormatName).append(" ");
  appendNumber(out, kFormatVersion);
  out.append("\ngame ").append(gameVersion).append("\nseed ");
  appendNumber(out, seed);
  out.append("\n");
}

}  // namespace

void appendLine(std::string& out, const Line& line) {
  if (line.kind == Line::Kind::check) {
    appendChecksumLine(out, line.tick, kCheckWord, line.checksum);
    return;
  }
  const Word& word = wordFor(line.input.kind);
  appendWord(out, line.tick, word.name);
  const int values[] = {line.input.a, line.input.b};
  // The word decides how many of the two values are written; it may not ask for more than two.
  for (int i = 0; i < word.values; ++i) {
    out.append(" ");
    appendNumber(out, values[i]);
  }
  out.append("\n");
}

std::string replayText(const Replay& replay) {
  std::string text;
  appendHeader(text, replay.gameVersion, replay.seed);
  for (const Line& line : replay.lines) appendLine(text, line);
  // Tests that a tick is present, not its value: an end at tick 0 is still written.
  if (replay.endTick) appendChecksumLine(text, *replay.endTick, kEndWord, replay.endChecksum);
  return text;
}

Recorder::Recorder(const Game& game, std::string_view gameVersion, std::uint32_t seed)
    : game_(game) {
  appendHeader(pending_, gameVersion, seed);
  // Written here because ticked() counts before it tests the interval and so never sees tick 0.
  appendLine(pending_, Line::check(0, stateChecksum(game_)));
}

void Recorder::input(const Input& input) {
  // Stamped with the ticks already run: after 5 ticks the line says 5, and Player hands the input
  // over before the sixth.
  if (!finished_) appendLine(pending_, Line::call(ticks_, input));
}

void Recorder::ticked() {
  if (finished_) return;
  ++ticks_;
  if (ticks_ % kCheckInterval == 0) appendLine(pending_, Line::check(ticks_, stateChecksum(game_)));
  // A file holds no tick past the bound: the recording ends there.
  if (ticks_ == kMaxTick) finish();
}

void Recorder::finish() {
  // A second end line would make the file unreadable, since Reader accepts only comments after the
  // first.
  if (finished_) return;
  appendChecksumLine(pending_, ticks_, kEndWord, stateChecksum(game_));
  finished_ = true;
}

}  // namespace vendra::replay
