// Text in the game's one face, drawn by the game itself: no font library.
#pragma once

#include <string_view>

#include "gfx/bitmap.h"

namespace gfx {

// The face is DejaVu Sans Bold at 17 pixels per em, its glyphs rendered once
// with hinting and anti-aliasing by tools/art/glyphs.py into text_face.h.
// A line of text is one cell this many pixels tall; the letters stand on
// row 16 of it.
inline constexpr int kTextCellHeight = 20;

// The character drawn for anything outside printable ASCII (32 to 126):
// control characters, bytes above 126, and each whole UTF-8 sequence (a
// lead byte with all its continuation bytes) counts as one such character.
inline constexpr char kTextReplacement = '?';

// The width in pixels of the box textOut paints for `text`: the sum of its
// glyphs' advances, widened where ink overhangs either end (a leading "J"
// reaches left of its pen, a trailing "A" right of its advance). There is no
// kerning. 0 for an empty text; INT_MAX at most.
int textWidth(std::string_view text);

// Draws `text` with the top-left corner of its cell at (x, y): an opaque
// white box textWidth(text) wide and kTextCellHeight tall with black glyphs
// whose edges are anti-aliased in greys; where two glyphs' ink overlaps, it
// merges and is never lighter than either. Clipped to the target; any x and
// y are safe. Draws nothing for an empty text. Keeps no state.
void textOut(Bitmap& target, int x, int y, std::string_view text);

// Draws `text` as textOut lays it out, but with no box: the glyphs in `ink`
// over what is there, each pixel mixed with the one below it by the glyph's
// coverage. For our own panels, whose lettering is light on dark. Clipped
// like textOut.
void textInk(Bitmap& target, int x, int y, std::string_view text, Colour ink);

}  // namespace gfx
