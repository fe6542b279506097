// The board's check of a submitted file (see verify.h).
#include "board/verify.h"

#include <exception>

#include "board/crypto.h"
#include "keep/check.h"
#include "replay/replay.h"

namespace vendra::board {

// Judges a submitted replay in two passes and returns failures as 422 refusals with a reason.
// checkHeader compares only the header's game version and seed, so a mismatch is found without
// replaying. verify replays the text through keep::checkKept, then uses endLineStart and
// readInputs to derive the prefix, its hash, the inputs' hash and the fixed start. timing is
// separate arithmetic on elapsed time and ticks.
std::optional<Refusal> checkHeader(std::string_view text, std::uint32_t seed,
                                   std::string_view gameVersion) {
  try {
    replay::Reader reader(text, "the file");
    if (reader.header().gameVersion != gameVersion)
      return Refusal{422, "the file is from game version " + reader.header().gameVersion +
                              "; this board checks " + std::string(gameVersion)};
    if (reader.header().seed != seed)
      return Refusal{422, "the file's seed is not the one this session was issued"};
  } catch (const replay::ReplayError& e) {
    return Refusal{422, std::string("not a replay: ") + e.what()};
  }
  return std::nullopt;
}

namespace {

// Where the end line starts: the last line whose first word is a tick and
// whose second is "end"; npos when there is none.
std::size_t endLineStart(std::string_view text) {
  std::size_t found = std::string_view::npos;
  // Scans the whole text and overwrites found on each match, so the last one wins. A final line
  // without a newline counts too: next becomes the size and the loop then stops.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find('\n', at);
    if (next == std::string_view::npos) next = text.size();
    const std::string_view line = text.substr(at, next - at);
    const std::size_t space = line.find(' ');
    if (space != std::string_view::npos && space > 0 && line[0] >= '0' && line[0] <= '9' &&
        line.substr(space + 1).starts_with("end "))
      found = at;
    at = next + 1;
  }
  return found;
}

// The inputs, with their ticks, in one text; and whether the file opens as
// the day's game must: the pointer on Start and a click, before any tick.
void readInputs(std::string_view text, Verified& out) {
  replay::Reader reader(text, "the file");
  std::string inputs;
  int opening = 0;  // 1: the move seen, 2: the click too
  bool openingBroken = false;
  while (auto line = reader.next()) {
    if (line->kind != replay::Line::Kind::input) continue;
    const Input& in = line->input;
    inputs += std::to_string(line->tick) + ' ' + std::to_string(static_cast<int>(in.kind)) + ' ' +
              std::to_string(in.a) + ' ' + std::to_string(in.b) + '\n';
    // Once the opening is settled either way, later inputs still enter the hash but can't change
    // the result.
    if (openingBroken || opening == 2) continue;
    const bool move =
        in.kind == Input::Kind::mouseMove && in.a == kDailyStartX && in.b == kDailyStartY;
    const bool click = in.kind == Input::Kind::click;
    if (line->tick == 0 && opening == 0 && move)
      opening = 1;
    else if (line->tick == 0 && opening == 1 && click)
      opening = 2;
    else
      openingBroken = true;
  }
  out.fixedStart = opening == 2;
  out.inputsHash = sha256Hex(inputs);
}

}  // namespace

Timing timing(std::int64_t elapsedMs, std::uint32_t ticks, double factor) {
  const double played = static_cast<double>(ticks) * kTickMs;
  const double elapsed = static_cast<double>(elapsedMs);
  // With 1000 ticks and factor 0.9, under 13,500 ms is too early and over 1,230,000 ms is flagged;
  // both bounds are exclusive.
  return {elapsed<played * factor, elapsed> 2.0 * played + kPauseAllowanceMs};
}

Verified verify(std::string_view text, const PictureLoader& pictures, std::uint64_t tickBudget) {
  Verified out;
  const keep::Verdict verdict = keep::checkKept(text, "the file", pictures, tickBudget);
  if (!verdict.good) {
    out.refusal = Refusal{422, verdict.problem};
    return out;
  }
  if (!verdict.game.over) {
    out.refusal = Refusal{422, "the file's last game has not reached its game over"};
    return out;
  }
  // A game ending at tick 1000 may run to tick 1333; 1334 is refused.
  if (verdict.ticks > verdict.game.endTick + kMaxTicksAfterGameOver) {
    out.refusal = Refusal{422, "the file runs on for more than 5 seconds after its game over"};
    return out;
  }
  out.game = verdict.game;
  out.ticks = verdict.ticks;
  const std::size_t end = endLineStart(text);
  // The newline before the end line stays in the prefix.
  out.prefixLength = end == std::string_view::npos ? text.size() : end;
  out.prefixHash = sha256Hex(text.substr(0, out.prefixLength));
  try {
    readInputs(text, out);
  } catch (const replay::ReplayError& e) {
    // The fields set above stay filled here, so refusal must be tested before they are used.
    out.refusal = Refusal{422, e.what()};
  }
  return out;
}

}  // namespace vendra::board
