// The keeper's checks run between the window's ticks, a slice at a time, as
// they do in the page: what one slice costs on the window's thread, the
// file read in slices included, against the 15 ms a tick leaves.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "keep/check.h"
#include "keep/keeper.h"
#include "pictures/picture_folder.h"
#include "support/test_support.h"

namespace {

// Five levels played by the bot, guns firing from level 2 on: 2,646 ticks.
const char* const kKept = "tests/replays/level6-guns.replay";

void BM_CheckSliceFromFile(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::path(VENDRA_SOURCE_DIR) / kKept;
  vendra::keep::PictureCache pictures(vendra::pictureFolder(vendra::testing::dataDir()));
  const vendra::PictureLoader loader = pictures.loader();
  std::unique_ptr<vendra::keep::KeptCheck> check;
  std::int64_t slices = 0;
  for (auto _ : state) {
    if (!check || check->done()) {
      state.PauseTiming();
      check = std::make_unique<vendra::keep::KeptCheck>(file, loader);
      state.ResumeTiming();
    }
    check->step(vendra::keep::kCheckSlice);
    ++slices;
  }
  state.SetItemsProcessed(slices * static_cast<std::int64_t>(vendra::keep::kCheckSlice));
}
BENCHMARK(BM_CheckSliceFromFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
