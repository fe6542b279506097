// What the core asks of the platform for its pictures, apart from the rest of
// the game, so that the loaders need not see the whole game.
#pragma once

#include <functional>
#include <string>

#include "gfx/bitmap.h"

namespace vendra {

// Loads one picture file by its name in the data folder ("bg.bmp"); the
// front end provides it (the desktop and vendra-sim read BMP files with
// pictureFolder). Throws an exception naming the file when it cannot.
using PictureLoader = std::function<gfx::Bitmap(const std::string& fileName)>;

}  // namespace vendra
