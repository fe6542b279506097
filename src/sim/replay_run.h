// A headless replay: played through a session as fast as it goes, and what
// it found, for the runner's output.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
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

// A replay played headless to its end (or to `maxTicks`), as the runner
// prints it.
struct ReplayRun {
  // A line of the file that broke the format's rules part way: no output.
  std::optional<std::string> failure;
  // The document: the final state, "closed" and "replay" (with "events"
  // when asked for); its outcome "stopped" when `maxTicks` came first.
  Json output;
  bool stopped = false;
  replay::Player::Outcome outcome = replay::Player::Outcome::playing;
  std::string description;  // how it ended, in one line
};
struct ReplayOptions {
  bool pixels = false;  // every picture drawn (the state never depends on one)
  bool events = false;  // the game's events in the output
  std::uint32_t maxTicks = UINT32_MAX;
};
// Plays `reader` on `game`, started with the file's seed and not ticked.
// The game's errors go to `onError` and play goes on, as in the window.
ReplayRun playReplay(
    std::unique_ptr<replay::Reader> reader, std::unique_ptr<Game> game,
    const ReplayOptions& options,
    const std::function<void(const Session& session, const std::string& message)>& onError);

// The replay's inputs as a scenario that makes them (with "tick" steps
// between them, up to the end line, or to the last line of a file cut
// short), for tools and tests that need the calls in another form; its
// "_replay" member holds "end_tick" (null for a file cut short) and
// "last_tick". The checksums are not compared. Throws ReplayError.
Json replayAsScenario(replay::Reader& reader);

}  // namespace vendra::sim
