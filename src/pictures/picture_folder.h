// The picture loader the front ends give the game: BMP files from a folder.
#pragma once

#include <string>

#include "game/picture_loader.h"

namespace vendra {

// A loader that reads the pictures from `dataDir` with loadBmp; a missing or
// broken file throws gfx::PictureError naming it.
PictureLoader pictureFolder(const std::string& dataDir);

}  // namespace vendra
