// Shared helpers for the tests: pictures made in memory and started games.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"

namespace vendra::testing {

// The repository's Data/ folder.
std::string dataDir();

// A loader that makes each picture in memory at the size the game expects:
// a plain colour of its own (never black, never fuchsia), with a fuchsia
// bottom row for the ones the catalogue draws with a key colour; planee.bmp
// and bg_nscore.bmp plain fuchsia. Every file name asked for is appended to
// `log` when given.
PictureLoader fakePictures(std::vector<std::string>* log = nullptr);

// Writes the pictures of fakePictures as BMP files into `dir`, one for each
// file of the catalogue except `leftOut`.
void writeFakePictures(const std::filesystem::path& dir, const std::string& leftOut = "");

// A game after its start (menu, every picture loaded) with the given seed,
// on the in-memory pictures or, with `realData`, on the files of Data/.
std::unique_ptr<Game> startedGame(std::uint32_t seed = 1, bool realData = false);

// Counts the pictures `game` presents from now on through its picture hook,
// handing each on to the hook set before. The game hands pictures out only
// while it draws pixels, as a started game does.
class PictureCounter {
 public:
  explicit PictureCounter(Game& game);
  std::uint64_t count() const { return *count_; }

 private:
  std::shared_ptr<std::uint64_t> count_ = std::make_shared<std::uint64_t>(0);
};

// A fresh folder under the system's temporary folder, removed with all its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vendra::testing
