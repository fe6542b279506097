// How a replay in the window ended, written over its last picture.
#pragma once

#include <string_view>

#include "gfx/bitmap.h"

namespace vendra::host {

// A copy of `picture` with `text` on a white panel across its middle, in the
// game's own lettering, wrapped to fit; `picture` itself is left as it is.
gfx::Bitmap withNotice(const gfx::Bitmap& picture, std::string_view text);

}  // namespace vendra::host
