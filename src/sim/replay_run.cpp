// What a headless replay found, as the runner prints it.
#include "sim/replay_run.h"

#include "game/game.h"
#include "replay/checksum_text.h"
#include "sim/scenario.h"

namespace vendra::sim {

// The session is played first and the findings are read from it afterwards, in an order that
// matters: settle the replay, note whether it was stopped, read the rest of the file, and only
// then look for a format failure.
ReplayRun playReplay(
    std::unique_ptr<replay::Reader> reader, std::unique_ptr<Game> game,
    const ReplayOptions& options,
    const std::function<void(const Session& session, const std::string& message)>& onError) {
  // The error callback has to pass on the session it belongs to, which is still being built when
  // the lambda is made. The lambda holds this pointer by reference, and it is filled once the
  // session exists.
  const Session* playing = nullptr;
  Session session(std::move(game), [&](const std::string& message) { onError(*playing, message); });
  playing = &session;
  // The state never depends on a pixel: a replay is checked without them.
  session.drawPixels(options.pixels);
  session.replay(std::move(reader));
  EventTally events;
  // The limit is tested before the tick, so a `maxTicks` of 0 runs none. The counter has already
  // moved on when the events are taken, hence the minus one: the first tick's events are listed
  // under 0.
  while (session.player().ticks() < options.maxTicks && session.tick())
    if (options.events) events.add(session.player().ticks() - 1, session.events());
  // A budget of the replay's whole length reads its end line too.
  session.settleReplay();
  // The inputs after the last tick made events no tick handed over (the
  // click on Exit that ends a game): they count as the next tick's.
  if (options.events) events.add(session.player().ticks(), session.game().Events.events());
  ReplayRun run;
  // Noted before the rest of the file is read, so that reading on cannot change the answer.
  run.stopped = !session.replayOver();
  session.readRestOfReplay();
  run.failure = session.replayFailure();
  // On a failure `output` stays null, `description` empty and `outcome` at `playing`; only
  // `failure` and `stopped` are set.
  if (run.failure) return run;
  // A replay has no scenario steps, so "results" and "states" come out empty and only `closed` is
  // filled in.
  Record record;
  record.closed = session.closed();
  run.output = outputJson(record, session.game());
  run.output["replay"] = replayJson(session);
  // Only the document says "stopped"; `run.outcome` below keeps the player's own value.
  if (run.stopped) run.output["replay"]["outcome"] = "stopped";
  if (options.events) run.output["replay"]["events"] = events.json();
  run.outcome = session.player().outcome();
  run.description = session.replayDescription();
  return run;
}

Json replayJson(const Session& session) {
  const replay::Player& player = session.player();
  Json mismatch = nullptr;
  if (player.outcome() == replay::Player::Outcome::mismatch)
    mismatch = {{"tick", player.mismatchTick()},
                {"expected", replay::checksumText(player.expectedChecksum())},
                {"actual", replay::checksumText(player.actualChecksum())}};
  return {{"ticks", player.ticks()},
          {"checks_matched", player.checksMatched()},
          {"outcome", std::string(replay::outcomeName(player.outcome()))},
          {"first_mismatch", mismatch},
          {"dropped_partial_line", session.reader().droppedPartialLine()}};
}

void EventTally::add(std::uint64_t tick, std::span<const GameEvent> events) {
  for (const GameEvent& event : events) {
    // The kind is used directly as an index, so its value must stay below `kGameEventKinds`.
    ++counts_[static_cast<std::size_t>(event.kind)];
    list_.push_back({tick, eventName(event.kind), event.x, event.y});
  }
}

Json EventTally::json() const {
  Json counts = Json::object();
  // Kinds that never occurred are listed too, with a count of 0.
  for (std::size_t kind = 0; kind < kGameEventKinds; ++kind)
    counts[std::string(eventName(static_cast<GameEventKind>(kind)))] = counts_[kind];
  return {{"counts", counts}, {"list", list_}};
}

Json replayAsScenario(replay::Reader& reader) {
  Json steps = Json::array();
  std::uint32_t ran = 0;
  // Turns the distance to the next line into one tick step. Lines at ticks 5, 5 and 8 give a count
  // of 5, no step, then a count of 3.
  const auto runUntil = [&](std::uint32_t tick) {
    if (tick > ran) steps.push_back({{"do", "tick"}, {"count", tick - ran}});
    ran = tick;
  };
  while (const std::optional<replay::Line> line = reader.next()) {
    runUntil(line->tick);
    // A line of another kind has moved the time forward above but makes no call of its own.
    if (line->kind != replay::Line::Kind::input) continue;
    const Input& input = line->input;
    switch (input.kind) {
      case Input::Kind::keyDown:
        steps.push_back({{"do", "key_down"}, {"key", input.a}});
        break;
      case Input::Kind::keyUp:
        steps.push_back({{"do", "key_up"}, {"key", input.a}});
        break;
      case Input::Kind::mouseMove:
        steps.push_back({{"do", "mouse_move"}, {"x", input.a}, {"y", input.b}});
        break;
      case Input::Kind::click:
        steps.push_back({{"do", "click"}});
        break;
    }
  }
  if (reader.endTick()) runUntil(*reader.endTick());
  return {{"seed", reader.header().seed},
          {"steps", std::move(steps)},
          {"_replay",
           {{"end_tick", reader.endTick() ? Json(*reader.endTick()) : Json(nullptr)},
            {"last_tick", ran}}}};
}

}  // namespace vendra::sim
