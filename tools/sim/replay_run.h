// What a headless replay found, for the runner's output.
#pragma once

#include <string>

#include "game/game.h"
#include "replay/replay.h"
#include "sim/fields.h"

namespace vendra::sim {

// The output's "replay" member: ticks run, checksums matched, how it ended,
// the first checksum that differed (or null) and whether a partial last
// line was dropped.
Json replayJson(const replay::Player& player, const replay::Replay& replay);

// "finished", "cut_short", "mismatch", "closed" or "playing".
std::string outcomeName(replay::Player::Outcome outcome);

}  // namespace vendra::sim
