// A short word written near the top of a picture in the game's lettering,
// such as "Sound off": small, so that the game shows around it.
#pragma once

#include <string_view>

#include "gfx/bitmap.h"

namespace gfx {

// Writes `text` on a small panel of the game's look, centred across the top
// of `picture`, a few pixels down.
void drawBanner(Bitmap& picture, std::string_view text);

}  // namespace gfx
