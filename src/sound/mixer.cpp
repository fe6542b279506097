// The mixer: voices, the engine's loop, the master volume and the limiter.
#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace vendra::sound {

namespace {

constexpr float kSeconds = static_cast<float>(kSampleRate);
// Mute and volume changes glide over this long, so that they never click.
constexpr float kMasterGlide = 0.005f;
// The engine fades in and out over this long.
constexpr float kEngineFade = 0.04f;
// The limiter turns down at once (a loud moment is always the start of a
// sound, where a step in gain is not heard) and lets go slowly.
constexpr float kLimiterRelease = 0.12f;
// It lets go only after holding this long, longer than the slowest wave's
// period, so that it never follows a wave's own peaks and troughs.
constexpr int kLimiterHold = kSampleRate / 50;
// A safety net that the limiter never leaves work for: above the knee,
// samples are rounded off below kTop instead of reaching full scale.
constexpr float kKnee = 0.9f;
constexpr float kTop = 0.98f;
// The most commands one render takes, so that a flood cannot hold it.
constexpr int kMaxCommandsPerRender = 4096;

// 1 - e^(-1/(seconds * rate)): a one-pole follower's step for a time constant.
float follower(float seconds) {
  return 1.0f - std::exp(-1.0f / (seconds * kSeconds));
}

float softClip(float x) {
  const float size = std::fabs(x);
  if (size <= kKnee) return x;
  const float rounded = kKnee + (kTop - kKnee) * std::tanh((size - kKnee) / (kTop - kKnee));
  return std::copysign(rounded, x);
}

float finiteOr(float value, float otherwise) {
  return std::isfinite(value) ? value : otherwise;
}

float approach(float value, float target, float step) {
  if (value < target) return std::min(value + step, target);
  return std::max(value - step, target);
}

}  // namespace

Mixer::Mixer(SoundBank bank, bool muted, float volume)
    : bank_(std::move(bank)), queue_(kQueueCapacity), muted_(muted) {
  volume_ = std::clamp(finiteOr(volume, 1), 0.0f, 1.0f);
  master_ = muted_ ? 0 : volume_;
  release_ = follower(kLimiterRelease);
  masterStep_ = 1.0f / (kMasterGlide * kSeconds);
  engineStep_ = 1.0f / (kEngineFade * kSeconds);
}

Mixer::~Mixer() = default;

bool Mixer::push(const Command& command) {
  if (queue_.try_enqueue(command)) return true;  // never allocates
  if (command.kind == Command::Kind::cue) cuesDropped_.fetch_add(1, std::memory_order_relaxed);
  return false;
}

bool Mixer::play(const Cue& cue) {
  Command command;
  command.kind = Command::Kind::cue;
  command.cue = cue;
  return push(command);
}

bool Mixer::engine(const std::optional<EngineCue>& engine) {
  Command command;
  command.kind = Command::Kind::engine;
  command.on = engine.has_value();
  if (engine) {
    command.cue.rate = engine->rate;
    command.cue.gain = engine->gain;
  }
  return push(command);
}

bool Mixer::setMuted(bool muted) {
  Command command;
  command.kind = Command::Kind::mute;
  command.on = muted;
  return push(command);
}

bool Mixer::setVolume(float volume) {
  Command command;
  command.kind = Command::Kind::volume;
  command.value = volume;
  return push(command);
}

void Mixer::take(const Command& command) noexcept {
  switch (command.kind) {
    case Command::Kind::cue:
      start(command.cue);
      break;
    case Command::Kind::engine:
      if (command.on) {
        engine_.targetRate = std::clamp(finiteOr(command.cue.rate, 1), 0.25f, 4.0f);
        engine_.targetGain = std::clamp(finiteOr(command.cue.gain, 0), 0.0f, 1.0f);
        engine_.hold = kEngineHoldMs * kSampleRate / 1000;
        if (engine_.gain == 0) engine_.rate = engine_.targetRate;  // starts at its pitch
      } else {
        engine_.targetGain = 0;
        engine_.hold = 0;
      }
      break;
    case Command::Kind::mute:
      muted_ = command.on;
      break;
    case Command::Kind::volume:
      volume_ = std::clamp(finiteOr(command.value, volume_), 0.0f, 1.0f);
      break;
  }
}

void Mixer::start(const Cue& cue) noexcept {
  const auto index = static_cast<std::size_t>(cue.sound);
  if (muted_ || index >= bank_.size() || cue.sound == Sound::engine) {
    cuesDropped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  ++started_;
  cuesStarted_.fetch_add(1, std::memory_order_release);
  const std::vector<float>& samples = bank_[index];
  if (samples.empty()) return;  // its file was missing or bad: silent
  Voice* voice = nullptr;
  for (Voice& candidate : voices_)
    if (!candidate.active) {
      voice = &candidate;
      break;
    }
  if (!voice) {
    voice = &*std::min_element(voices_.begin(), voices_.end(),
                               [](const Voice& a, const Voice& b) { return a.order < b.order; });
    voicesStolen_.fetch_add(1, std::memory_order_relaxed);
  }
  const float gain = std::clamp(finiteOr(cue.gain, 0), 0.0f, 4.0f);
  const float pan = std::clamp(finiteOr(cue.pan, 0), -1.0f, 1.0f);
  voice->samples = &samples;
  voice->position = 0;
  voice->rate = std::clamp(finiteOr(cue.rate, 1), 0.25f, 4.0f);
  // Full in both speakers in the middle; towards a side the other fades.
  voice->left = gain * std::min(1.0f, 1.0f - pan);
  voice->right = gain * std::min(1.0f, 1.0f + pan);
  voice->delay = std::clamp(cue.delayMs, 0, 10'000) * (kSampleRate / 1000);
  voice->order = started_;
  voice->active = true;
}

void Mixer::mixVoices(int frames) noexcept {
  for (Voice& voice : voices_) {
    if (!voice.active) continue;
    const float* samples = voice.samples->data();
    const std::size_t length = voice.samples->size();
    int i = std::min(voice.delay, frames);
    voice.delay -= i;
    for (; i < frames; ++i) {
      const auto at = static_cast<std::size_t>(voice.position);
      if (at >= length) break;
      const float fraction = static_cast<float>(voice.position - static_cast<double>(at));
      const float next = at + 1 < length ? samples[at + 1] : 0.0f;
      const float sample = samples[at] + (next - samples[at]) * fraction;
      mixLeft_[i] += sample * voice.left;
      mixRight_[i] += sample * voice.right;
      voice.position += voice.rate;
    }
    if (voice.position >= static_cast<double>(length)) voice.active = false;
  }
}

void Mixer::mixEngine(int frames) noexcept {
  const std::vector<float>& loop = bank_[static_cast<std::size_t>(Sound::engine)];
  if (loop.empty() || (engine_.gain == 0 && engine_.targetGain == 0)) return;
  const std::size_t length = loop.size();
  // The rate glides to its target within the fade's time, not in a step.
  const float rateStep = engineStep_ * 0.5f;
  for (int i = 0; i < frames; ++i) {
    if (engine_.hold > 0 && --engine_.hold == 0) engine_.targetGain = 0;
    engine_.gain = approach(engine_.gain, engine_.targetGain, engineStep_);
    engine_.rate = approach(engine_.rate, engine_.targetRate, rateStep);
    const auto at = static_cast<std::size_t>(engine_.position);
    const float fraction = static_cast<float>(engine_.position - static_cast<double>(at));
    const float next = loop[(at + 1) % length];
    const float sample = (loop[at] + (next - loop[at]) * fraction) * engine_.gain;
    mixLeft_[i] += sample;
    mixRight_[i] += sample;
    engine_.position += engine_.rate;
    while (engine_.position >= static_cast<double>(length))
      engine_.position -= static_cast<double>(length);
  }
}

void Mixer::finish(float* stereo, int frames) noexcept {
  const float target = muted_ ? 0.0f : volume_;
  for (int i = 0; i < frames; ++i) {
    master_ = approach(master_, target, masterStep_);
    const float left = mixLeft_[i] * master_;
    const float right = mixRight_[i] * master_;
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float wanted = peak > kCeiling ? kCeiling / peak : 1.0f;
    if (wanted < limiterGain_) {
      limiterGain_ = wanted;
      limiterHold_ = kLimiterHold;
    } else if (limiterHold_ > 0) {
      --limiterHold_;
    } else {
      limiterGain_ += (wanted - limiterGain_) * release_;
    }
    stereo[2 * i] = softClip(left * limiterGain_);
    stereo[2 * i + 1] = softClip(right * limiterGain_);
  }
}

void Mixer::render(float* stereo, int frames) noexcept {
  Command command;
  for (int taken = 0; taken < kMaxCommandsPerRender && queue_.try_dequeue(command); ++taken)
    take(command);
  for (int done = 0; done < frames;) {
    const int count = std::min(kChunk, frames - done);
    std::fill_n(mixLeft_.begin(), count, 0.0f);
    std::fill_n(mixRight_.begin(), count, 0.0f);
    mixVoices(count);
    mixEngine(count);
    finish(stereo + 2 * done, count);
    done += count;
  }
  // Once faded out, a mute ends what was playing: unmuting starts afresh.
  if (muted_ && master_ == 0) {
    for (Voice& voice : voices_) voice.active = false;
    engine_.gain = 0;
  }
  int active = 0;
  for (const Voice& voice : voices_) active += voice.active ? 1 : 0;
  activeVoices_.store(active, std::memory_order_relaxed);
}

}  // namespace vendra::sound
