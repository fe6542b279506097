// The picture loader the front ends give the game: BMP files from a folder.
#include "pictures/picture_folder.h"

#include "pictures/bmp_file.h"

namespace vendra {

PictureLoader pictureFolder(const std::string& dataDir) {
  return [dataDir](const std::string& fileName) { return gfx::loadBmp(dataDir + "/" + fileName); };
}

}  // namespace vendra
