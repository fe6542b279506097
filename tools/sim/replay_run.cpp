// What a headless replay found, as the runner prints it.
#include "sim/replay_run.h"

#include "replay/checksum_text.h"

namespace vendra::sim {

// Turns the player's outcome into the word that replayJson prints under "outcome".
std::string outcomeName(replay::Player::Outcome outcome) {
  using Outcome = replay::Player::Outcome;
  switch (outcome) {
    case Outcome::playing:
      return "playing";
    case Outcome::finished:
      return "finished";
    case Outcome::cutShort:
      return "cut_short";
    case Outcome::closed:
      return "closed";
    case Outcome::mismatch:
      return "mismatch";
  }
  // The switch has no default, so a compiler can warn about an enumerator without a name; only a
  // value outside those listed gets here.
  return "playing";
}

Json replayJson(const replay::Player& player, const replay::Replay& replay) {
  // Stays null for any other outcome, so "first_mismatch" is present in each output and the
  // mismatch getters are read only after a mismatch.
  Json mismatch = nullptr;
  if (player.outcome() == replay::Player::Outcome::mismatch)
    mismatch = {{"tick", player.mismatchTick()},
                {"expected", replay::checksumText(player.expectedChecksum())},
                {"actual", replay::checksumText(player.actualChecksum())}};
  return {{"ticks", player.ticks()},
          {"checks_matched", player.checksMatched()},
          {"outcome", outcomeName(player.outcome())},
          {"first_mismatch", mismatch},
          {"dropped_partial_line", replay.droppedPartialLine}};
}

}  // namespace vendra::sim
