// Mixes the game's sounds into a stereo stream for an audio callback: the
// game's thread hands over cues through a lock-free queue, and render(),
// run on the audio thread, neither allocates, locks nor waits. Platform-free:
// the window feeds it to SDL, the tests and benchmarks call it directly.
#pragma once

#include <readerwriterqueue/readerwriterqueue.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/cues.h"
#include "sound/sounds.h"

namespace vendra::sound {

// Each sound's samples, mono at kSampleRate, from -1 to 1; an empty one is
// silent (its file was missing or bad).
using SoundBank = std::array<std::vector<float>, kSoundCount>;

class Mixer {
 public:
  // At least this many sounds at once; a cue beyond them takes the place of
  // the one that has played longest.
  static constexpr int kVoices = 16;
  // Output never reaches full scale: loud moments are turned down to this.
  static constexpr float kCeiling = 0.89f;  // -1 dBFS
  // How long the engine plays on after its last word: no ticks (a pause, an
  // error box, the end of a replay) and it fades away by itself.
  static constexpr int kEngineHoldMs = 100;

  // The sounds are all loaded before the mixer exists; the queue holds
  // kQueueCapacity commands between two renders.
  static constexpr std::size_t kQueueCapacity = 1024;
  explicit Mixer(SoundBank bank, bool muted = false, float volume = 1);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // ---- the game's thread (one producer) -----------------------------------
  // False when the queue is full and the command is dropped.
  bool play(const Cue& cue);
  // The engine at this rate and gain, held for kEngineHoldMs; nothing: off.
  bool engine(const std::optional<EngineCue>& engine);
  // Muted, everything fades out within a few milliseconds and cues are
  // dropped until unmuted; volume scales everything (0 to 1).
  bool setMuted(bool muted);
  bool setVolume(float volume);

  // ---- the audio thread (one consumer) ------------------------------------
  // Fills `frames` frames of interleaved stereo (left, right).
  void render(float* stereo, int frames) noexcept;

  // ---- figures, read from any thread ---------------------------------------
  std::uint64_t cuesStarted() const { return cuesStarted_.load(std::memory_order_acquire); }
  std::uint64_t cuesDropped() const { return cuesDropped_.load(std::memory_order_relaxed); }
  std::uint64_t voicesStolen() const { return voicesStolen_.load(std::memory_order_relaxed); }
  int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }

 private:
  struct Command {
    enum class Kind : std::uint8_t { cue, engine, mute, volume } kind = Kind::cue;
    Cue cue;
    bool on = false;
    float value = 0;
  };
  struct Voice {
    const std::vector<float>* samples = nullptr;
    double position = 0;
    float rate = 1;
    float left = 0, right = 0;  // gains
    int delay = 0;              // frames of silence before it starts
    std::uint64_t order = 0;    // when it started: the oldest is stolen first
    bool active = false;
  };
  struct Engine {
    double position = 0;
    float rate = 1, targetRate = 1;
    float gain = 0, targetGain = 0;
    int hold = 0;  // frames it plays on without a word
  };
  static constexpr int kChunk = 256;  // frames mixed at a time

  bool push(const Command& command);
  void take(const Command& command) noexcept;
  void start(const Cue& cue) noexcept;
  void mixVoices(int frames) noexcept;
  void mixEngine(int frames) noexcept;
  void finish(float* stereo, int frames) noexcept;

  SoundBank bank_;
  moodycamel::ReaderWriterQueue<Command> queue_;
  // Only the audio thread touches what follows.
  std::array<Voice, kVoices> voices_{};
  Engine engine_;
  std::uint64_t started_ = 0;
  bool muted_ = false;
  float volume_ = 1;
  float master_ = 1;       // follows muted_ and volume_ in a short ramp
  float limiterGain_ = 1;  // the limiter's envelope
  int limiterHold_ = 0;    // frames before it may let go
  float release_ = 0, masterStep_ = 0, engineStep_ = 0;
  std::array<float, kChunk> mixLeft_{}, mixRight_{};
  // Figures.
  std::atomic<std::uint64_t> cuesStarted_{0};
  std::atomic<std::uint64_t> cuesDropped_{0};
  std::atomic<std::uint64_t> voicesStolen_{0};
  std::atomic<int> activeVoices_{0};
};

}  // namespace vendra::sound
