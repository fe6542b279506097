// The mixer: voices add up, the limiter keeps loud moments in range without
// squaring them off, a cue beyond the voices takes the oldest one's place,
// mute fades out and drops the cues after it, the engine's rate and its
// fading, delays, volume, and render() never allocates.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>
#include <vector>

#include "sound/mixer.h"

namespace {

// Counts the allocations made while `counting` is set, on any thread.
std::atomic<bool> counting{false};
std::atomic<int> allocations{0};

}  // namespace

// Replaced in pairs over malloc and free, which GCC cannot tell apart from a
// mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (counting.load()) allocations.fetch_add(1);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

namespace vendra::sound {
namespace {

constexpr int kRate = kSampleRate;

std::vector<float> constant(int frames, float value) {
  return std::vector<float>(static_cast<std::size_t>(frames), value);
}

std::vector<float> sine(int frames, double hertz, float amplitude) {
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i)
    samples[static_cast<std::size_t>(i)] =
        amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hertz * i / kRate));
  return samples;
}

SoundBank bankWith(Sound sound, std::vector<float> samples) {
  SoundBank bank;
  bank[static_cast<std::size_t>(sound)] = std::move(samples);
  return bank;
}

// `frames` frames of the mixer's output, interleaved.
std::vector<float> render(Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);
  mixer.render(out.data(), frames);
  return out;
}

Cue cue(Sound sound, float gain = 1, float pan = 0, float rate = 1, int delayMs = 0) {
  return Cue{sound, gain, pan, rate, delayMs};
}

float peak(const std::vector<float>& samples) {
  float most = 0;
  for (const float s : samples) most = std::max(most, std::fabs(s));
  return most;
}

TEST(Mixer, VoicesAddUpAndPanAndEndWithTheirSounds) {
  SoundBank bank;
  bank[static_cast<std::size_t>(Sound::shot)] = constant(1000, 0.1f);
  bank[static_cast<std::size_t>(Sound::gunShell)] = constant(500, 0.2f);
  Mixer mixer(std::move(bank));
  mixer.play(cue(Sound::shot));
  mixer.play(cue(Sound::gunShell, 0.5f, 1.0f));  // all right, half as loud
  const std::vector<float> out = render(mixer, 1200);
  EXPECT_EQ(mixer.cuesStarted(), 2u);
  for (int i : {0, 250, 499}) {
    EXPECT_FLOAT_EQ(out[2 * i], 0.1f) << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], 0.2f) << i;
  }
  for (int i : {500, 999}) {
    EXPECT_FLOAT_EQ(out[2 * i], 0.1f) << i;
    EXPECT_FLOAT_EQ(out[2 * i + 1], 0.1f) << i;
  }
  for (int i : {1000, 1199}) {
    EXPECT_EQ(out[2 * i], 0.0f) << i;
    EXPECT_EQ(out[2 * i + 1], 0.0f) << i;
  }
  EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST(Mixer, TheSameWhateverTheBufferSize) {
  const auto make = [] {
    auto mixer = std::make_unique<Mixer>(bankWith(Sound::bombBlast, sine(3000, 300, 0.9f)));
    for (int i = 0; i < 12; ++i) mixer->play(cue(Sound::bombBlast, 1, 0, 1.0f + 0.01f * i, i));
    return mixer;
  };
  auto whole = make();
  const std::vector<float> once = render(*whole, 3000);
  auto pieces = make();
  std::vector<float> joined;
  for (int size : {1, 255, 256, 257, 511, 720}) {
    const std::vector<float> part = render(*pieces, size);
    joined.insert(joined.end(), part.begin(), part.end());
  }
  joined.resize(once.size());
  const std::vector<float> rest = render(*pieces, 3000 - 2000);
  std::copy(rest.begin(), rest.end(), joined.begin() + 2 * 2000);
  EXPECT_EQ(joined, once);
}

TEST(Mixer, TheLimiterKeepsLoudMomentsInRangeWithoutSquaringThemOff) {
  struct Case {
    int voices;
    float amplitude;
  };
  // A few quiet voices pass untouched; many loud ones are turned down.
  const Case cases[] = {{2, 0.3f}, {8, 0.9f}, {16, 0.9f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.voices) + " voices at " + std::to_string(c.amplitude));
    const std::vector<float> tone = sine(kRate, 440, c.amplitude);
    Mixer mixer(bankWith(Sound::bombBlast, tone));
    for (int v = 0; v < c.voices; ++v) mixer.play(cue(Sound::bombBlast));
    const std::vector<float> out = render(mixer, kRate / 2);
    const float sum = c.voices * c.amplitude;
    EXPECT_LE(peak(out), Mixer::kCeiling + 1e-6f);  // from the first sample on
    // Once settled (after 50 ms), the output is the sine turned down, not a
    // clipped one: it lies along the tone, and its peak under the ceiling.
    double along = 0, outPower = 0, tonePower = 0;
    float settledPeak = 0;
    for (int i = kRate / 20; i < kRate / 2; ++i) {
      const double o = out[2 * static_cast<std::size_t>(i)];
      const double t = tone[static_cast<std::size_t>(i)];
      along += o * t;
      outPower += o * o;
      tonePower += t * t;
      settledPeak = std::max(settledPeak, static_cast<float>(std::fabs(o)));
    }
    EXPECT_GT(along / std::sqrt(outPower * tonePower), 0.999);
    if (sum <= Mixer::kCeiling) {
      EXPECT_NEAR(settledPeak, sum, 1e-3);  // untouched
    } else {
      EXPECT_LE(settledPeak, Mixer::kCeiling + 0.01f);
      EXPECT_GT(settledPeak, Mixer::kCeiling * 0.8f);  // turned down, not away
    }
  }
}

TEST(Mixer, ACueBeyondTheVoicesTakesTheOldestOnesPlace) {
  SoundBank bank;
  bank[static_cast<std::size_t>(Sound::oilTankDestroyed)] = constant(kRate, 0.01f);
  bank[static_cast<std::size_t>(Sound::shot)] = constant(100, 0.5f);
  Mixer mixer(std::move(bank));
  for (int i = 0; i < Mixer::kVoices + 4; ++i) mixer.play(cue(Sound::oilTankDestroyed));
  render(mixer, 64);
  EXPECT_EQ(mixer.cuesStarted(), static_cast<std::uint64_t>(Mixer::kVoices + 4));
  EXPECT_EQ(mixer.voicesStolen(), 4u);
  EXPECT_EQ(mixer.activeVoices(), Mixer::kVoices);
  // A new shot is heard over them all.
  mixer.play(cue(Sound::shot));
  const std::vector<float> out = render(mixer, 64);
  EXPECT_NEAR(out[0], 0.5f + (Mixer::kVoices - 1) * 0.01f, 1e-4);
  EXPECT_EQ(mixer.voicesStolen(), 5u);
}

TEST(Mixer, MuteFadesOutAndDropsTheCuesAfterIt) {
  Mixer mixer(bankWith(Sound::planeHit, constant(kRate, 0.5f)));
  mixer.play(cue(Sound::planeHit));
  EXPECT_FLOAT_EQ(render(mixer, 100)[198], 0.5f);
  mixer.setMuted(true);
  // Faded within a few milliseconds, never in one step.
  const std::vector<float> fade = render(mixer, kRate / 100);
  EXPECT_GT(fade[0], 0.45f);
  EXPECT_LT(fade[0], 0.5f);
  for (std::size_t i = 2; i < fade.size(); i += 2) EXPECT_LE(fade[i], fade[i - 2]) << i;
  EXPECT_EQ(fade[fade.size() - 2], 0.0f);
  // Cues while muted are dropped, not kept for later.
  const std::uint64_t started = mixer.cuesStarted();
  for (int i = 0; i < 5; ++i) mixer.play(cue(Sound::planeHit));
  EXPECT_EQ(peak(render(mixer, kRate / 10)), 0.0f);
  EXPECT_EQ(mixer.cuesStarted(), started);
  EXPECT_EQ(mixer.cuesDropped(), 5u);
  mixer.setMuted(false);
  EXPECT_EQ(peak(render(mixer, kRate / 10)), 0.0f) << "a cue dropped while muted played";
  mixer.play(cue(Sound::planeHit));
  EXPECT_FLOAT_EQ(render(mixer, 10)[0], 0.5f);
}

TEST(Mixer, StartedMutedItIsSilentFromTheFirstSample) {
  Mixer mixer(bankWith(Sound::shot, constant(100, 0.5f)), true);
  mixer.play(cue(Sound::shot));
  mixer.engine(EngineCue{1, 1});
  EXPECT_EQ(peak(render(mixer, 1000)), 0.0f);
}

TEST(Mixer, VolumeScalesEverything) {
  Mixer mixer(bankWith(Sound::shot, constant(kRate, 0.5f)), false, 0.5f);
  mixer.play(cue(Sound::shot));
  EXPECT_FLOAT_EQ(render(mixer, 10)[0], 0.25f);
  mixer.setVolume(0.1f);
  const std::vector<float> out = render(mixer, kRate / 50);
  EXPECT_GT(out[0], 0.05f);  // a glide, not a step
  EXPECT_FLOAT_EQ(out[out.size() - 2], 0.05f);
}

TEST(Mixer, ADelayedCueStartsOnItsSample) {
  Mixer mixer(bankWith(Sound::gameOver, constant(10, 0.5f)));
  mixer.play(cue(Sound::gameOver, 1, 0, 1, 600));
  const std::vector<float> out = render(mixer, kRate);
  const int first = 600 * kRate / 1000;
  EXPECT_EQ(out[2 * (first - 1)], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * first], 0.5f);
  EXPECT_FLOAT_EQ(out[2 * (first + 9)], 0.5f);
  EXPECT_EQ(out[2 * (first + 10)], 0.0f);
}

TEST(Mixer, ARateAboveOnePlaysHigherAndShorter) {
  Mixer mixer(bankWith(Sound::shot, constant(1000, 0.5f)));
  mixer.play(cue(Sound::shot, 1, 0, 2.0f));
  const std::vector<float> out = render(mixer, 1000);
  EXPECT_FLOAT_EQ(out[2 * 499], 0.5f);
  EXPECT_EQ(out[2 * 500], 0.0f);
}

// Upward zero crossings of the left channel.
int crossings(const std::vector<float>& out) {
  int count = 0;
  for (std::size_t i = 2; i < out.size(); i += 2)
    if (out[i - 2] < 0 && out[i] >= 0) ++count;
  return count;
}

TEST(Mixer, TheEngineLoopsAtTheRateOfTheSpeedAndFadesWithoutWord) {
  // A loop of whole cycles: 100 Hz as recorded.
  for (const float rate : {0.8f, 1.0f, 1.3f}) {
    Mixer mixer(bankWith(Sound::engine, sine(kRate / 10, 100, 0.5f)));
    mixer.engine(EngineCue{rate, 0.5f});
    render(mixer, kRate / 20);  // faded in
    // Kept going by a word every 15 ms, as the ticks give it.
    std::vector<float> second;
    for (int tick = 0; tick < 66; ++tick) {
      mixer.engine(EngineCue{rate, 0.5f});
      const std::vector<float> part = render(mixer, 720);
      second.insert(second.end(), part.begin(), part.end());
    }
    EXPECT_NEAR(crossings(second), 100 * rate * 66 * 720 / kRate, 2) << "rate " << rate;
    EXPECT_NEAR(peak(second), 0.25f, 0.01f);
    // No more words (no ticks: paused, or play over): it fades out by itself.
    const std::vector<float> after =
        render(mixer, (Mixer::kEngineHoldMs + 60) * kRate / 1000 + kRate / 10);
    const std::vector<float> tail(after.end() - kRate / 10 * 2, after.end());
    EXPECT_EQ(peak(tail), 0.0f);
    EXPECT_GT(peak(std::vector<float>(after.begin(), after.begin() + 2000)), 0.2f);
  }
  // Told to stop, it fades within its fade time.
  Mixer mixer(bankWith(Sound::engine, sine(kRate / 10, 100, 0.5f)));
  mixer.engine(EngineCue{1, 0.5f});
  render(mixer, kRate / 20);
  mixer.engine(std::nullopt);
  const std::vector<float> out = render(mixer, kRate / 10);
  EXPECT_EQ(peak(std::vector<float>(out.begin() + kRate / 20 * 2, out.end())), 0.0f);
}

TEST(Mixer, MissingSoundsAreSilentAndBadCuesHarmless) {
  Mixer mixer(SoundBank{});
  mixer.play(cue(Sound::bombBlast));
  mixer.play(cue(Sound::engine));  // the loop is no cue
  mixer.play(Cue{static_cast<Sound>(200), 1, 0, 1, 0});
  mixer.play(Cue{Sound::shot, std::nanf(""), std::nanf(""), std::nanf(""), -5});
  mixer.engine(EngineCue{std::nanf(""), std::nanf("")});
  EXPECT_EQ(peak(render(mixer, 2000)), 0.0f);
  EXPECT_EQ(mixer.cuesStarted(), 2u);
  EXPECT_EQ(mixer.cuesDropped(), 2u);
}

TEST(Mixer, AFullQueueRefusesRatherThanWaitsOrGrows) {
  Mixer mixer(bankWith(Sound::shot, constant(10, 0.1f)));
  std::size_t taken = 0;
  while (mixer.play(cue(Sound::shot)) && taken < 100'000) ++taken;
  EXPECT_GE(taken, Mixer::kQueueCapacity);
  EXPECT_LT(taken, 100'000u);
  EXPECT_EQ(mixer.cuesDropped(), 1u);
  render(mixer, 10);
  EXPECT_EQ(mixer.cuesStarted(), taken);
  EXPECT_TRUE(mixer.play(cue(Sound::shot)));
}

TEST(Mixer, RenderNeverAllocates) {
  SoundBank bank;
  for (const Sound sound : kAllSounds)
    bank[static_cast<std::size_t>(sound)] = sine(2000, 500, 0.5f);
  Mixer mixer(std::move(bank));
  std::vector<float> out(2 * 1024);
  for (int i = 0; i < 40; ++i) mixer.play(cue(kAllSounds[static_cast<std::size_t>(i) % 12]));
  mixer.engine(EngineCue{1.2f, 0.5f});
  mixer.setVolume(0.7f);
  counting = true;
  for (int i = 0; i < 20; ++i) mixer.render(out.data(), 1024);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_EQ(mixer.cuesStarted(), 40u);
}

}  // namespace
}  // namespace vendra::sound
