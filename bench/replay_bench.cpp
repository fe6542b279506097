// Replays: a ten-minute scripted session (40,000 ticks) recorded and played
// back headless, in ticks per second, with the size of its file; and one
// tick of that session with its input, played on the game itself and
// through the recorder, so that the recorder's cost shows beside the tick's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/game.h"
#include "replay/replay.h"
#include "support/scripted_player.h"
#include "support/test_support.h"

namespace {

using vendra::replay::Recorder;

constexpr std::uint32_t kSeed = 42;
constexpr std::uint32_t kSessionTicks = 40'000;  // ten minutes at 15 ms a tick
// The window writes the recorder's text out about once a second.
constexpr std::size_t kFlushBytes = 4096;

// The real pictures when Data/ is there, else pictures made in memory at
// the same sizes.
std::unique_ptr<vendra::Game> startedGame() {
  const bool realData = std::filesystem::exists(vendra::testing::dataDir() + "/bg_game.bmp");
  return vendra::testing::startedGame(kSeed, realData);
}

std::string recordSession() {
  auto game = startedGame();
  Recorder recorder(*game, "bench", kSeed);
  vendra::testing::ScriptedPlayer player(kSeed);
  while (recorder.ticks() < kSessionTicks) player.play(*game, recorder);
  recorder.finish();
  return recorder.pending();
}

const std::string& session() {
  static const std::string text = recordSession();
  return text;
}

void BM_RecordTenMinutes(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) bytes = recordSession().size();
  state.SetItemsProcessed(state.iterations() * kSessionTicks);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecordTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReplayTenMinutesHeadless(benchmark::State& state) {
  const vendra::replay::Replay replay = vendra::replay::parseReplay(session(), "session.replay");
  bool finished = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto game = startedGame();
    state.ResumeTiming();
    vendra::replay::Player player(*game, replay);
    while (player.step()) {
    }
    finished = finished && player.outcome() == vendra::replay::Player::Outcome::finished;
  }
  if (!finished) state.SkipWithError("the replay did not finish with every checksum matched");
  state.SetItemsProcessed(state.iterations() * kSessionTicks);
  state.counters["lines"] = static_cast<double>(replay.lines.size());
}
BENCHMARK(BM_ReplayTenMinutesHeadless)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_ParseTenMinutes(benchmark::State& state) {
  const std::string& text = session();
  for (auto _ : state)
    benchmark::DoNotOptimize(vendra::replay::parseReplay(text, "session.replay"));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseTenMinutes)->Unit(benchmark::kMillisecond);

// One tick of the scripted session with its input; both variants play the
// same ten minutes, tick for tick.
void BM_SessionTick(benchmark::State& state) {
  const bool recorded = state.range(0) != 0;
  auto game = startedGame();
  vendra::testing::ScriptedPlayer player(kSeed);
  Recorder recorder(*game, "bench", kSeed);
  for (auto _ : state) {
    if (recorded) {
      player.play(*game, recorder);
      if (recorder.pending().size() > kFlushBytes) recorder.clearPending();
    } else {
      player.play(*game, *game);
    }
  }
}
BENCHMARK(BM_SessionTick)
    ->ArgName("recorded")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kSessionTicks)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
