// Shared helpers for the tests: pictures made in memory and started games.
#include "support/test_support.h"

#include <unistd.h>

#include <atomic>
#include <map>
#include <set>
#include <utility>

#include "pictures/bmp_file.h"
#include "pictures/picture_folder.h"

namespace vendra::testing {

namespace {

// Builds pictures from a file name and the catalogue alone, starts games on them and counts what a
// game presents. The loader from fakePictures picks a size and a colour by name, then adds a
// fuchsia row if the catalogue keys that file; startedGame passes this loader to the game, while
// writeFakePictures saves its pictures to disk. Nothing random goes in, so a name gives the same
// picture in each run.
struct Size {
  int width;
  int height;
};

// Sizes as the real pictures have them, near enough for the game's needs.
Size fakeSizeOf(const std::string& name) {
  static const std::map<std::string, Size> kSizes = {
      {"bg.bmp", {60, 44}},           {"bg_help.bmp", {180, 300}}, {"bg_score.bmp", {220, 36}},
      {"bg_nscore.bmp", {140, 20}},   {"bomb.bmp", {46, 26}},      {"grass.bmp", {141, 30}},
      {"bg_gameover.bmp", {200, 80}}, {"bg_level.bmp", {220, 50}}, {"bg_start.bmp", {98, 27}},
      {"bg_start2.bmp", {98, 27}},    {"bg_exit.bmp", {41, 25}},   {"bg_exit2.bmp", {41, 25}},
      {"bullet.bmp", {3, 3}},         {"plane.bmp", {58, 21}},     {"bg_game.bmp", {800, 600}},
      {"planee.bmp", {64, 64}},
  };
  if (auto it = kSizes.find(name); it != kSizes.end()) return it->second;
  if (name.rfind("n", 0) == 0) return {10, 16};  // digits and minus
  return {32, 32};
}

// The files the catalogue draws with a key colour (or marks so).
const std::set<std::string>& keyedFiles() {
  // Built on the first call and kept. A file loaded more than once counts as keyed when at least
  // one of its loads is not opaque.
  static const std::set<std::string> files = [] {
    std::set<std::string> keyed;
    for (const SpriteLoad& load : spriteLoads())
      if (load.keying != Keying::Opaque) keyed.insert(load.file);
    return keyed;
  }();
  return files;
}

}  // namespace

std::string dataDir() {
  return std::string(VENDRA_SOURCE_DIR) + "/Data";
}

PictureLoader fakePictures(std::vector<std::string>* log) {
  // The loader holds the bare pointer, so a log must outlive it and its copies.
  return [log](const std::string& name) {
    if (log) log->push_back(name);
    const Size size = fakeSizeOf(name);
    std::uint32_t hash = 2166136261u;
    for (unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
    // The mask and the OR leave each channel between 0x40 and 0x7F: 0x93 becomes 0x13, then 0x53.
    gfx::Colour colour = (hash & 0x7F7F7F) | 0x404040;  // never black or fuchsia
    if (name == "planee.bmp" || name == "bg_nscore.bmp") colour = gfx::kFuchsia;
    gfx::Bitmap picture(size.width, size.height, colour);
    if (keyedFiles().contains(name))
      for (int x = 0; x < size.width; ++x) picture.setPixel(x, size.height - 1, gfx::kFuchsia);
    return picture;
  };
}

std::unique_ptr<Game> startedGame(std::uint32_t seed, bool realData) {
  auto game = std::make_unique<Game>();
  game->FormCreate(seed, realData ? pictureFolder(dataDir()) : fakePictures());
  return game;
}

PictureCounter::PictureCounter(Game& game) {
  // The old hook moves into the lambda before the new one is assigned, so counters can be chained.
  // Sharing the count keeps the hook valid after this object is gone.
  game.OnPresent = [count = count_,
                    before = std::move(game.OnPresent)](const gfx::Bitmap& picture) {
    ++*count;
    if (before) before(picture);
  };
}

void writeFakePictures(const std::filesystem::path& dir, const std::string& leftOut) {
  const PictureLoader fake = fakePictures();
  for (const SpriteLoad& load : spriteLoads())
    if (load.file != leftOut) gfx::saveBmp(fake(load.file), dir / load.file);
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("vendra-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process numbers get reused, so a folder left under the same name is cleared first.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure without throwing; an exception leaving a
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vendra::testing
