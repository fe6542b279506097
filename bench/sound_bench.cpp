// The window's sound: how long a tick's cue waits before the audio callback
// takes it (its first sample is then written), over a long replay played at
// the game's own pace through SDL's dummy audio device, which calls the
// callback every buffer as a sound card does; and what the callback costs
// per buffer with many sounds playing at once.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/audio.h"
#include "game/game.h"
#include "pictures/picture_folder.h"
#include "play/null_ports.h"
#include "play/play.h"
#include "replay/replay.h"
#include "session/session.h"
#include "sound/mixer.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Five levels played by the bot, guns firing from level 2 on: 2,646 ticks,
// some 40 seconds.
const char* const kReplay = "tests/replays/level6-guns.replay";

void BM_CueToCallback(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const std::string data = vendra::testing::dataDir();
  const std::filesystem::path replay = std::filesystem::path(VENDRA_SOURCE_DIR) / kReplay;
  std::vector<double> latencies;
  for (auto _ : state) {
    vendra::host::GameSound sound(data, {});
    const vendra::sound::Mixer* mixer = sound.mixer();
    if (!mixer) {
      state.SkipWithError("no audio device");
      return;
    }
    auto reader = std::make_unique<vendra::replay::Reader>(replay);
    auto game = std::make_unique<vendra::Game>();
    game->FormCreate(reader->header().seed, vendra::pictureFolder(data));
    auto played = std::make_unique<vendra::Session>(std::move(game));
    played->replay(std::move(reader));
    vendra::play::NullScreen screen;
    vendra::play::Play play(std::move(played), {screen, sound});
    const vendra::Session& session = play.session();
    play.startClock(Clock::now());
    std::uint64_t handed = 0;
    while (!session.replayOver()) {
      const Clock::time_point now = Clock::now();
      if (!session.due(now)) {
        std::this_thread::sleep_until(session.deadline());
        continue;
      }
      play.advance(now);
      const Clock::time_point pushed = Clock::now();
      // Cues for each event: the callback takes them all at once.
      handed += session.events().size();
      if (session.events().empty()) continue;
      while (mixer->cuesStarted() < handed)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - pushed).count());
    }
  }
  if (latencies.empty()) return;
  state.counters["first_ms"] = latencies.front();
  state.counters["over_40ms"] = static_cast<double>(
      std::count_if(latencies.begin(), latencies.end(), [](double ms) { return ms > 40; }));
  std::sort(latencies.begin(), latencies.end());
  state.counters["ticks_with_cues"] = static_cast<double>(latencies.size());
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
  state.counters["worst_ms"] = latencies.back();
}
BENCHMARK(BM_CueToCallback)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// One callback's work: a buffer of 512 frames with `voices` sounds playing
// (the long oil-tank blast, restarted as each ends) and the engine. A
// buffer lasts 10.7 ms.
void BM_CallbackPerBuffer(benchmark::State& state) {
  const vendra::sound::SoundBank bank =
      vendra::host::loadSounds(vendra::testing::dataDir(), [](const std::string&) {});
  vendra::sound::Mixer mixer(bank);
  const int voices = static_cast<int>(state.range(0));
  constexpr int kFrames = vendra::host::AudioDevice::kFramesPerBuffer;
  std::vector<float> out(2 * kFrames);
  const vendra::sound::Cue blast{vendra::sound::Sound::oilTankDestroyed, 0.5f, 0.3f, 1.03f, 0};
  for (auto _ : state) {
    while (mixer.activeVoices() < voices) {
      for (int i = mixer.activeVoices(); i < voices; ++i) mixer.play(blast);
      mixer.render(out.data(), 0);
    }
    mixer.engine(vendra::sound::EngineCue{1.2f, 0.7f});
    mixer.render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_CallbackPerBuffer)->Arg(0)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
