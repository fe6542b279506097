// Where the runner finds the game's pictures and how it reads them: BMP files
// with the desktop's loader, or, in the browser build, the picture pack made
// from them by that loader.
#pragma once

#include <string>

#include "game/picture_loader.h"

namespace vendra::sim {

// The picture folder used when no --data is given.
std::string defaultPictureFolder();

// The loader of the pictures in `folder`.
PictureLoader pictures(const std::string& folder);

}  // namespace vendra::sim
