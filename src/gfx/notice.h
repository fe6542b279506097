// Text laid out in lines that fit a width, and a notice written over a
// picture in the game's own lettering (a replay's outcome, "paused").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"

namespace gfx {

// Breaks `message` into lines of at most `maxWidth` pixels as measured by
// `width`: at spaces, at line breaks of its own, and inside a word too long
// for a line (after a '/' where one fits, else between characters). At
// most `maxLines` lines; the last of them ends with "..." when text was
// left out.
std::vector<std::string> wrapMessage(std::string_view message, int maxWidth, int maxLines,
                                     const std::function<int(std::string_view)>& width);

// Dims `picture` (play is stopped) and writes `text` on one of the game's
// panels across its middle, in light lettering wrapped to fit; with a gold
// heading above it ("Paused", "Game watched") when `heading` is not empty.
// Nothing changes when both are empty or the picture is too small.
void drawNotice(Bitmap& picture, std::string_view text);
void drawTitledNotice(Bitmap& picture, std::string_view heading, std::string_view text);
// The same with the panel's top at `top` (kept on the picture) instead of
// across the middle: below a panel of the game's own.
void drawTitledNotice(Bitmap& picture, std::string_view heading, std::string_view text, int top);
// A copy of `picture` with that notice; `picture` itself is left as it is.
Bitmap withNotice(const Bitmap& picture, std::string_view text);
Bitmap withTitledNotice(const Bitmap& picture, std::string_view heading, std::string_view text);

}  // namespace gfx
