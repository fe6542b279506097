// Shared helpers for the tests: pictures made in memory and started games.
#include "support/test_support.h"

#include <unistd.h>

#include <atomic>
#include <map>

#include "pictures/picture_folder.h"

namespace vendra::testing {

namespace {

struct FakePicture {
  int width;
  int height;
  bool transparent;
};

// Sizes as the real pictures have them, near enough for the game's needs.
FakePicture fakePictureFor(const std::string& name) {
  static const std::map<std::string, FakePicture> kSizes = {
      {"bg.bmp", {60, 44, false}},          {"bg_help.bmp", {180, 300, false}},
      {"bg_score.bmp", {220, 36, true}},    {"bg_nscore.bmp", {140, 20, true}},
      {"bomb.bmp", {46, 26, true}},         {"grass.bmp", {141, 30, true}},
      {"bg_gameover.bmp", {200, 80, true}}, {"bg_level.bmp", {220, 50, true}},
      {"bg_start.bmp", {98, 27, false}},    {"bg_start2.bmp", {98, 27, false}},
      {"bg_exit.bmp", {41, 25, false}},     {"bg_exit2.bmp", {41, 25, false}},
      {"bullet.bmp", {3, 3, false}},        {"plane.bmp", {58, 21, false}},
      {"bg_game.bmp", {800, 600, false}},   {"planee.bmp", {64, 64, true}},
  };
  if (auto it = kSizes.find(name); it != kSizes.end()) return it->second;
  if (name.rfind("n", 0) == 0) return {10, 16, true};  // digits and minus
  return {32, 32, true};
}

}  // namespace

std::string dataDir() {
  return std::string(VENDRA_SOURCE_DIR) + "/Data";
}

PictureLoader fakePictures(std::vector<std::string>* log) {
  return [log](const std::string& name) {
    if (log) log->push_back(name);
    const FakePicture size = fakePictureFor(name);
    std::uint32_t hash = 2166136261u;
    for (unsigned char ch : name) hash = (hash ^ ch) * 16777619u;
    gfx::Colour colour = (hash & 0x7F7F7F) | 0x404040;  // never black or fuchsia
    if (name == "planee.bmp" || name == "bg_nscore.bmp") colour = gfx::kFuchsia;
    gfx::Bitmap picture(size.width, size.height, colour);
    if (size.transparent)
      for (int x = 0; x < size.width; ++x) picture.setPixel(x, size.height - 1, gfx::kFuchsia);
    return picture;
  };
}

std::unique_ptr<Game> startedGame(std::uint32_t seed, bool realData) {
  auto game = std::make_unique<Game>();
  game->FormCreate(seed, realData ? pictureFolder(dataDir()) : fakePictures());
  return game;
}

std::vector<std::string> catalogueFiles() {
  std::vector<std::string> files = {
      "bg.bmp",      "bg_help.bmp",     "bg_score.bmp", "bg_nscore.bmp", "bomb.bmp",
      "grass.bmp",   "bg_gameover.bmp", "bg_level.bmp", "bg_start.bmp",  "bg_start2.bmp",
      "bg_exit.bmp", "bg_exit2.bmp",    "bullet.bmp",   "plane.bmp"};
  const auto numbered = [&files](const std::string& prefix, int first, int last) {
    for (int i = first; i <= last; ++i) files.push_back(prefix + std::to_string(i) + ".bmp");
  };
  numbered("cloud0", 1, 4);
  numbered("n", 0, 10);
  numbered("oil0", 1, 3);
  numbered("crate0", 1, 3);
  numbered("palm0", 1, 3);
  numbered("zenitka0", 1, 2);
  numbered("smoke0", 0, 5);
  numbered("boom0", 1, 2);
  files.insert(files.end(), {"bg_game.bmp", "planee.bmp", "planee.bmp"});
  return files;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("vendra-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace vendra::testing
