// The runner's pictures in the browser build (run by node): the picture pack
// that the desktop's loader made from the BMP files, since this build has no
// BMP decoder. Same messages as the desktop's loader for every picture.
#include <emscripten.h>

#include <filesystem>
#include <system_error>

#include "pack/picture_pack.h"
#include "sim/pictures.h"

namespace vendra::sim {

namespace {

// The folder of the running script (build-web/ for build-web/vendra-sim.js).
EM_JS(void, scriptFolder, (char* out, int size), { stringToUTF8(__dirname, out, size); });

bool holdsPack(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_regular_file(folder / pack::kPackFile, error);
}

}  // namespace

// Data/ under the working directory when it holds a pack, else the Data/
// beside the script, where the build puts the pictures and their pack.
std::string defaultPictureFolder() {
  if (holdsPack("Data")) return "Data";
  char buffer[4096] = {};
  scriptFolder(buffer, sizeof buffer);
  const std::filesystem::path beside = std::filesystem::path(buffer) / "Data";
  return holdsPack(beside) ? beside.string() : "Data";
}

PictureLoader pictures(const std::string& folder) {
  return pack::packFolder(folder);
}

}  // namespace vendra::sim
