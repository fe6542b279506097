// A headless replay: played through a session as fast as it goes, and what
// it found, for the runner's output.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "session/session.h"
#include "sim/fields.h"

namespace vendra::sim {

// The output's "replay" member: ticks run, checksums matched, how it ended,
// the first checksum that differed (or null) and whether a partial last
// line was dropped.
Json replayJson(const Session& session);

// The game's events as a replay makes them: their count by kind, and each
// with the tick that made it, in order.
class EventTally {
 public:
  void add(std::uint64_t tick, std::span<const GameEvent> events);
  // {"counts": {"shot_fired": 3, ...}, "list": [[tick, "shot_fired", x, y], ...]}
  Json json() const;

 private:
  std::array<std::uint64_t, kGameEventKinds> counts_{};
  Json list_ = Json::array();
};

// The replay's inputs as a scenario that makes them (with "tick" steps
// between them, up to the end line, or to the last line of a file cut
// short), for tools and tests that need the calls in another form; its
// "_replay" member holds "end_tick" (null for a file cut short) and
// "last_tick". The checksums are not compared. Throws ReplayError.
Json replayAsScenario(replay::Reader& reader);

}  // namespace vendra::sim
