// What recording costs the window's tick: the busy level-6 tick through a
// plain session, beside the same tick through a recording session whose
// text is handed to the recording file (written and flushed by its own
// thread), with and without a key event every tick.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/recording_file.h"
#include "busy_scene.h"
#include "game/game.h"
#include "session/session.h"
#include "support/test_support.h"

namespace {

std::unique_ptr<vendra::Game> busyGame() {
  const bool realData = std::filesystem::exists(vendra::testing::dataDir() + "/bg_game.bmp");
  auto game = vendra::testing::startedGame(42, realData);
  game->Level = 6;
  game->SetupLevel(6);
  vendra::bench::busyScene(*game);
  return game;
}

// One window tick: the tick, then (when recording) the hand-over of what
// the recorder wrote, as the window does after every tick.
void BM_WindowTick(benchmark::State& state) {
  const bool recording = state.range(0) != 0;
  const bool keyEveryTick = state.range(1) != 0;
  vendra::Session session(busyGame());
  vendra::testing::TempDir folder;
  std::unique_ptr<vendra::host::RecordingFile> file;
  if (recording) {
    session.record("bench", 42u);
    file = std::make_unique<vendra::host::RecordingFile>(folder.path() / "bench.replay");
  }
  int tick = 0;
  for (auto _ : state) {
    if (++tick == vendra::bench::kSceneTicks) {
      tick = 0;
      vendra::bench::busyScene(session.game());
    }
    if (keyEveryTick) session.input(vendra::Input::keyDown(tick % 2 ? 38 : 40));
    session.tick();
    if (recording) {
      if (std::string text = session.takeRecorded(); !text.empty()) file->append(text);
      benchmark::DoNotOptimize(file->takeError());
    }
    benchmark::DoNotOptimize(session.game().BackBuffer.pixel(400, 300));
  }
  if (file) file->discard();
}
BENCHMARK(BM_WindowTick)
    ->ArgNames({"recording", "key_every_tick"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);

// The hand-over alone, with one line waiting: what recording adds to the
// window's tick beyond the recorder itself.
void BM_HandOverOneLine(benchmark::State& state) {
  vendra::testing::TempDir folder;
  vendra::host::RecordingFile file(folder.path() / "bench.replay");
  const std::string line = "123456 down 38\n";
  for (auto _ : state) {
    file.append(line);
    benchmark::DoNotOptimize(file.takeError());
  }
  file.discard();
}
BENCHMARK(BM_HandOverOneLine);

}  // namespace
