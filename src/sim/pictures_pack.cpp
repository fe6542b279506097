// The runner's pictures in the browser build (run by node, with the real file
// system): the BMP files of the folder, read with the desktop loader's own
// file handling, checks and 24-bit decoder; a picture of another kind, which
// the desktop hands to SDL2's reader, is answered from the picture pack made
// at build time, by the file's content. Same pictures and messages as the
// desktop's for every file that pack holds.
#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "pack/picture_pack.h"
#include "pictures/bmp_file.h"
#include "sim/pictures.h"

namespace vendra::sim {

namespace {

// The folder of the running script (build-web/ for build-web/vendra-sim.js).
EM_JS(void, scriptFolder, (char* out, int size), { stringToUTF8(__dirname, out, size); });

std::filesystem::path besideScript(const char* name) {
  char buffer[4096] = {};
  scriptFolder(buffer, sizeof buffer);
  return std::filesystem::path(buffer) / name;
}

bool isFolder(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_directory(folder, error);
}

}  // namespace

// Data/ under the working directory, else the Data/ beside the script, where
// the build puts the pictures and their pack (the desktop's rule, with the
// script for the program).
std::string defaultPictureFolder() {
  if (isFolder("Data")) return "Data";
  const std::filesystem::path beside = besideScript("Data");
  return isFolder(beside) ? beside.string() : "Data";
}

PictureLoader pictures(const std::string& folder) {
  // The pack is read when the first picture needs it, and once.
  const std::string packName = (besideScript("Data") / pack::kPackFile).string();
  auto pack = std::make_shared<std::shared_ptr<const std::vector<pack::PackEntry>>>();
  const gfx::BmpDecoder fromPack = [pack, packName](std::span<const std::uint8_t> bytes,
                                                    const std::string& name, int width,
                                                    int height) {
    if (!*pack) {
      try {
        *pack = std::make_shared<const std::vector<pack::PackEntry>>(pack::readPackFile(packName));
      } catch (const gfx::PictureError& error) {
        throw gfx::PictureError(name +
                                ": needs the picture pack, which cannot be read: " + error.what());
      }
    }
    return pack::contentDecoder(*pack, packName)(bytes, name, width, height);
  };
  return [folder, fromPack](const std::string& fileName) {
    return gfx::loadBmpWith(folder + "/" + fileName, fromPack);
  };
}

}  // namespace vendra::sim
