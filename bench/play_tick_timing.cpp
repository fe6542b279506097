// A busy level-6 play tick timed without Google Benchmark (which has no
// WebAssembly build), so that the browser build (run by node) and the
// desktop build time the same code on the same pictures, read from the
// picture pack in FOLDER. bench/web_vs_native.sh runs both beside the
// desktop's Google Benchmark figure.
//
//   play_tick_timing FOLDER        prints the median of 9 runs of 3000 ticks
//
// The time is the process's CPU time, not the wall clock's, so that other
// work on a shared machine does not count.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "busy_scene.h"
#include "game/game.h"
#include "pack/picture_pack.h"

namespace {

#ifdef __EMSCRIPTEN__
// node's count of the process's CPU time, user and system.
EM_JS(double, cpuMicroseconds, (), {
  const used = process.cpuUsage();
  return used.user + used.system;
});
#else
double cpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}
#endif

// One tick, called through a pointer the optimisers cannot see through. The
// page enters the game from JavaScript once a tick, so the engine soon runs
// the tick's code at its optimising tier. WebAssembly has no on-stack
// replacement: code inlined into this program's long-running `main` (as
// Binaryen would inline a function called from one place) would run at the
// baseline tier throughout, a tenth slower than anything the page runs.
void playFrame(vendra::Game& g) {
  g.PlayFrame();
}
void (*volatile playOneFrame)(vendra::Game&) = playFrame;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: play_tick_timing FOLDER (with pictures.pack)\n");
    return 2;
  }
  vendra::Game g;
  try {
    g.FormCreate(42, vendra::pack::packFolder(argv[1]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "play_tick_timing: %s\n", error.what());
    return 1;
  }
  g.Level = 6;
  g.SetupLevel(6);
  constexpr int kTicks = 3000;
  constexpr int kRuns = 9;
  std::vector<double> perTick;
  std::uint32_t seen = 0;
  for (int run = 0; run <= kRuns; ++run) {  // run 0 warms up
    vendra::bench::busyScene(g);
    const double start = cpuMicroseconds();
    for (int tick = 1; tick <= kTicks; ++tick) {
      if (tick % vendra::bench::kSceneTicks == 0) vendra::bench::busyScene(g);
      playOneFrame(g);
      seen += g.BackBuffer.pixel(400, 300);
    }
    if (run > 0) perTick.push_back((cpuMicroseconds() - start) / kTicks);
  }
  std::sort(perTick.begin(), perTick.end());
  std::printf(
      "play tick, busy level 6: %.1f us of CPU (median of %d runs of %d ticks; min %.1f, max "
      "%.1f)\n",
      perTick[perTick.size() / 2], kRuns, kTicks, perTick.front(), perTick.back());
  return seen == 1 ? 3 : 0;  // keeps the frames from being optimised away
}
