// The table from the game's events to its sounds, and the engine's loop.
#include "sound/cues.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/world.h"

namespace vendra::sound {

namespace {

// The picture's width: an event's x places its sound between the speakers.
constexpr float kPictureWidth = 800;
// How far to the side an event at the picture's edge is heard: not all the
// way, so that nothing plays in one ear alone.
constexpr float kPanWidth = 0.6f;
// The game-over jingle follows the crash's boom rather than sounding over it.
constexpr int kGameOverDelayMs = 600;

// One row per event kind, in the order of GameEventKind. The frequent,
// small sounds a little softer; jingles unwobbled, as music is.
constexpr std::array<EventSound, kGameEventKinds> kEventSounds = {{
    {GameEventKind::shotFired, Sound::shot, 0.55f, 0, true, 0.05f},
    {GameEventKind::bombDropped, Sound::bombDrop, 0.7f, 0, true, 0.02f},
    {GameEventKind::bombExploded, Sound::bombBlast, 0.9f, 0, true, 0.04f},
    {GameEventKind::gunDestroyed, Sound::gunDestroyed, 0.85f, 0, true, 0.04f},
    {GameEventKind::oilTankDestroyed, Sound::oilTankDestroyed, 0.85f, 0, true, 0.04f},
    {GameEventKind::crateDestroyed, Sound::crateDestroyed, 0.75f, 0, true, 0.06f},
    {GameEventKind::shellFired, Sound::gunShell, 0.55f, 0, true, 0.05f},
    {GameEventKind::planeHit, Sound::planeHit, 0.8f, 0, true, 0.03f},
    {GameEventKind::planeCrashed, Sound::planeCrash, 0.9f, 0, true, 0.0f},
    {GameEventKind::levelBegun, Sound::levelIntro, 0.6f, 0, false, 0.0f},
    {GameEventKind::gameOver, Sound::gameOver, 0.6f, kGameOverDelayMs, false, 0.0f},
    {GameEventKind::buttonPressed, Sound::menuPress, 0.6f, 0, true, 0.0f},
}};

constexpr bool rowsInKindOrder() {
  for (std::size_t i = 0; i < kEventSounds.size(); ++i)
    if (static_cast<std::size_t>(kEventSounds[i].kind) != i) return false;
  return true;
}
static_assert(rowsInKindOrder(), "one row per event kind, in the order of GameEventKind");

// The engine: quiet under everything; its rate is the plane's speed over
// the speed a level starts at.
constexpr float kEngineGain = 0.7f;
constexpr double kEngineBaseSpeed = 5.0;
constexpr double kMinSpeed = 4.0;
constexpr double kMaxSpeed = 6.5;

}  // namespace

std::span<const EventSound> eventSounds() {
  return kEventSounds;
}

CueMaker::CueMaker(std::uint32_t wobbleSeed) : state_(wobbleSeed != 0 ? wobbleSeed : 1) {}

float CueMaker::nextUnit() {
  // xorshift32: plenty for a wobble nobody can count.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

void CueMaker::cues(std::span<const GameEvent> events, std::vector<Cue>& out) {
  for (const GameEvent& event : events) {
    const auto index = static_cast<std::size_t>(event.kind);
    if (index >= kEventSounds.size()) continue;
    const EventSound& row = kEventSounds[index];
    Cue cue;
    cue.sound = row.sound;
    cue.gain = row.gain;
    cue.delayMs = row.delayMs;
    if (row.panned) {
      const float across = (static_cast<float>(event.x) - kPictureWidth / 2) / (kPictureWidth / 2);
      cue.pan = std::clamp(across, -1.0f, 1.0f) * kPanWidth;
    }
    // Drawn for every cue, wobbled or not, so that one row's change leaves
    // the others' wobble as it was.
    cue.rate = 1.0f + row.wobble * nextUnit();
    out.push_back(cue);
  }
}

std::optional<EngineCue> engineCue(std::int32_t gameState, double speed) {
  if (gameState != gsPlaying) return std::nullopt;
  const double clamped =
      std::isfinite(speed) ? std::clamp(speed, kMinSpeed, kMaxSpeed) : kEngineBaseSpeed;
  return EngineCue{static_cast<float>(clamped / kEngineBaseSpeed), kEngineGain};
}

}  // namespace vendra::sound
