// The runner's pictures on the desktop: the BMP files, read by the desktop's
// loader from where the game finds them.
#include <filesystem>
#include <system_error>

#include "app/data_folder.h"
#include "sim/pictures.h"

namespace vendra::sim {

// Data/ under the working directory, then beside the program and its build
// folder, then installed.
std::string defaultPictureFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return host::findDataFolder(error ? std::filesystem::path() : program.parent_path()).string();
}

PictureLoader pictures(const std::string& folder) {
  return pictureFolder(folder);
}

}  // namespace vendra::sim
