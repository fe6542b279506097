// Numbers drawn from the digit pictures into the shared number strip.
#include <string>

#include "game/game.h"

namespace vendra {

void Game::DrawNumber(std::int32_t Value) {
  if (!DrawsPixels) return;  // the strip is a picture only
  const std::string text = std::to_string(Value);
  // The fill is the strip's only clearing: black pixels, and what they cut
  // off from (2, 2), keep whatever an earlier number left there.
  gfx::floodFillBorder(NumberStrip, 2, 2, gfx::kBlack, gfx::kFuchsia);
  for (std::size_t k = 0; k < text.size(); ++k) {
    const gfx::Bitmap& glyph = text[k] == '-' ? DigitSprites[10] : DigitSprites[text[k] - '0'];
    gfx::draw(NumberStrip, static_cast<int>(12 * k), 0, glyph);
  }
}

}  // namespace vendra
