// Replays: a ten-minute session played by the bot (40,000 ticks) recorded
// and played back headless, in ticks per second, with the size of its file,
// and an hour of it (240,000 ticks) checked without pixels;
// and one tick of that session with its input, played through a plain
// session and through a recording one, so that recording's cost shows
// beside the tick's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bot/bot.h"
#include "game/game.h"
#include "replay/replay.h"
#include "session/session.h"
#include "support/test_support.h"

namespace {

constexpr std::uint32_t kSeed = 42;
constexpr std::uint32_t kSessionTicks = 40'000;  // ten minutes at 15 ms a tick
// The window writes the recorded text out about once a second.
constexpr std::size_t kFlushBytes = 4096;

// The real pictures when Data/ is there, else pictures made in memory at
// the same sizes.
std::unique_ptr<vendra::Game> startedGame() {
  const bool realData = std::filesystem::exists(vendra::testing::dataDir() + "/bg_game.bmp");
  return vendra::testing::startedGame(kSeed, realData);
}

// One tick of the bot's session: its inputs, then the tick.
void play(vendra::bot::Bot& bot, vendra::Session& session) {
  bot.act(session.game(), [&session](const vendra::Input& input) { session.input(input); });
  session.tick();
}

// The bot reads the state, never a pixel, so a session recorded without
// pictures holds the same calls.
std::string recordSession(std::uint32_t ticks = kSessionTicks, bool pixels = true) {
  vendra::Session session(startedGame());
  session.drawPixels(pixels);
  session.record("bench", kSeed);
  vendra::bot::Bot bot(kSeed, false);
  while (session.ticks() < ticks) play(bot, session);
  session.finishRecording();
  return session.takeRecorded();
}

const std::string& recorded() {
  static const std::string text = recordSession();
  return text;
}

constexpr std::uint32_t kHourTicks = 240'000;  // an hour at 15 ms a tick

const std::string& recordedHour() {
  static const std::string text = recordSession(kHourTicks, false);
  return text;
}

void BM_RecordTenMinutes(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) bytes = recordSession().size();
  state.SetItemsProcessed(state.iterations() * kSessionTicks);
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecordTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

// Plays `text` through a fresh session, timed but for the session's start;
// whether it finished with every checksum matched.
bool timedReplay(benchmark::State& state, const std::string& text, bool pixels) {
  state.PauseTiming();
  vendra::Session session(startedGame());
  session.drawPixels(pixels);
  session.replay(std::make_unique<vendra::replay::Reader>(text, "session.replay"));
  state.ResumeTiming();
  while (session.tick()) {
  }
  return session.player().outcome() == vendra::replay::Player::Outcome::finished;
}

// The replay played through a session, with the pictures drawn (as the
// window does) and without (as a replay is checked).
void BM_ReplayTenMinutesHeadless(benchmark::State& state) {
  const std::string& text = recorded();
  bool finished = true;
  for (auto _ : state) finished = timedReplay(state, text, state.range(0) != 0) && finished;
  if (!finished) state.SkipWithError("the replay did not finish with every checksum matched");
  state.SetItemsProcessed(state.iterations() * kSessionTicks);
}
BENCHMARK(BM_ReplayTenMinutesHeadless)
    ->ArgName("pixels")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

// An hour of the bot's play checked as a replay is: without pixels, every
// checksum compared.
void BM_ReplayAnHourWithoutPixels(benchmark::State& state) {
  const std::string& text = recordedHour();
  bool finished = true;
  for (auto _ : state) finished = timedReplay(state, text, false) && finished;
  if (!finished) state.SkipWithError("the replay did not finish with every checksum matched");
  state.SetItemsProcessed(state.iterations() * kHourTicks);
}
BENCHMARK(BM_ReplayAnHourWithoutPixels)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ParseTenMinutes(benchmark::State& state) {
  const std::string& text = recorded();
  for (auto _ : state)
    benchmark::DoNotOptimize(vendra::replay::parseReplay(text, "session.replay"));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseTenMinutes)->Unit(benchmark::kMillisecond);

// One tick of the bot's session with its input; both variants play the same
// ten minutes, tick for tick.
void BM_SessionTick(benchmark::State& state) {
  const bool recording = state.range(0) != 0;
  vendra::Session session(startedGame());
  if (recording) session.record("bench", kSeed);
  vendra::bot::Bot bot(kSeed, false);
  std::string flushed;
  for (auto _ : state) {
    play(bot, session);
    if (recording && session.ticks() % 64 == 0) {
      flushed += session.takeRecorded();
      if (flushed.size() > kFlushBytes) flushed.clear();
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
