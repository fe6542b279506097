// The runner's pictures on the desktop: the BMP files, read by the desktop's
// loader from where the game finds them.
#include "pictures/data_folder.h"
#include "pictures/picture_folder.h"
#include "sim/pictures.h"

namespace vendra::sim {

// Data/ under the working directory, then beside the program and its build
// folder, then installed.
std::string defaultPictureFolder() {
  return findDataFolder(programFolder()).string();
}

PictureLoader pictures(const std::string& folder) {
  return pictureFolder(folder);
}

}  // namespace vendra::sim
