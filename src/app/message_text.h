// The lettering of the host's own windows (the error box): one line of
// black text on white, 20 pixels tall.
#pragma once

#include <string_view>

#include "gfx/bitmap.h"

namespace vendra::host {

inline constexpr int kMessageLineHeight = 20;

// The width in pixels of `text` drawn as one line. Throws when no lettering
// can be had.
int messageLineWidth(std::string_view text);

// Draws `text` as one line with its top-left corner at (x, y), black on a
// white box as tall as the line, clipped to `target`.
void drawMessageLine(gfx::Bitmap& target, int x, int y, std::string_view text);

}  // namespace vendra::host
