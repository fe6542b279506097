// Which sound each of the game's events makes, how loud, when and where, and
// the engine's loop: one table for the window and the page. The front ends
// only play what it says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "game/events.h"
#include "sound/sounds.h"

namespace vendra::sound {

// One sound to start.
struct Cue {
  Sound sound = Sound::shot;
  float gain = 1;   // of the file's own level
  float pan = 0;    // -1 all left, 0 the middle, +1 all right
  float rate = 1;   // playback speed: 1 as recorded, above 1 higher and shorter
  int delayMs = 0;  // after the tick that made it
  friend bool operator==(const Cue&, const Cue&) = default;
};

// The engine's loop while the plane flies: its rate and gain.
struct EngineCue {
  float rate = 1;
  float gain = 0;
  friend bool operator==(const EngineCue&, const EngineCue&) = default;
};

// What an event makes heard.
struct EventSound {
  GameEventKind kind;
  Sound sound;
  float gain;
  int delayMs;
  bool panned;   // placed left or right by the event's x
  float wobble;  // the most the rate strays from 1, either way
};

// One row per event kind, in the order of GameEventKind.
std::span<const EventSound> eventSounds();

// Turns each tick's events into cues. Its pitch wobble comes from a
// generator of its own, never the game's: the game draws the same numbers
// with sound or without.
class CueMaker {
 public:
  explicit CueMaker(std::uint32_t wobbleSeed = 0x9e3779b9u);

  // The cues of `events`, in their order, appended to `out`.
  void cues(std::span<const GameEvent> events, std::vector<Cue>& out);

 private:
  float nextUnit();  // uniform in [-1, 1)
  std::uint32_t state_;
};

// The engine while the game is in play (gsPlaying) at `speed` pixels a tick
// (4.0 to 6.5); nothing on the other screens.
std::optional<EngineCue> engineCue(std::int32_t gameState, double speed);

}  // namespace vendra::sound
