// The look of everything we draw over the game's picture ourselves (menus,
// notices, the best scores): the game's own panels, a dark navy plate with
// a thin gold rim and a darker outline, light lettering, gold headings and
// a lit entry in the brass of the lit Start button.
#pragma once

#include <string>
#include <string_view>

#include "gfx/bitmap.h"

namespace gfx {

// The colours of the game's panels (tools/art/pixels.py).
namespace look {
inline constexpr Colour kInk = rgb(16, 16, 24);            // outlines, shadows
inline constexpr Colour kNavyDeep = rgb(20, 28, 44);       // the plate's foot
inline constexpr Colour kNavy = rgb(32, 44, 66);           // the plate
inline constexpr Colour kNavyTop = rgb(48, 64, 94);        // the plate's top band
inline constexpr Colour kNavyLight = rgb(72, 92, 128);     // rules between rows
inline constexpr Colour kBrassDark = rgb(120, 84, 30);     // the rim's inner line
inline constexpr Colour kBrass = rgb(178, 132, 48);        // the rim's lower half
inline constexpr Colour kBrassBright = rgb(226, 184, 78);  // a lit entry
inline constexpr Colour kGold = rgb(252, 222, 134);        // the rim's upper half, headings
inline constexpr Colour kCream = rgb(250, 240, 214);       // lettering
inline constexpr Colour kSteel = rgb(166, 176, 188);       // quieter lettering
inline constexpr Colour kRed = rgb(222, 100, 64);          // warnings
}  // namespace look

// A rectangle of a picture, from (x, y), `width` x `height` pixels.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
  constexpr bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// A plate over `area`: rounded corners, a one-pixel dark outline, the gold
// rim (lighter above its middle, as if lit from above), a dark inner line
// and the navy field. Clipped to the picture.
void drawPanel(Bitmap& picture, const Rect& area);

// A lit entry across `area`, as the lit Start button is lit: bright brass
// with a dark outline. Lettering on it is drawn in kInk.
void drawLitEntry(Bitmap& picture, const Rect& area);

// `text` in `colour` with a dark shadow a pixel down and right, the top
// left of its 20-pixel cell at (x, y).
void drawLettering(Bitmap& picture, int x, int y, std::string_view text, Colour colour);
// The same, centred across [left, left + width).
void drawLetteringCentred(Bitmap& picture, int left, int width, int y, std::string_view text,
                          Colour colour);

// `text` cut to at most `width` pixels of lettering, "..." ending a cut.
std::string fitText(std::string text, int width);

// Every pixel darkened to about half, so that a panel stands out and the
// picture still shows: play is stopped.
void dimPicture(Bitmap& picture);

}  // namespace gfx
