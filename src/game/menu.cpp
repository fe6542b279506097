// The menu screen and the tiled background it shares with the intro and play.
#include "game/game.h"
#include "game/menu_buttons.h"
#include "gfx/text.h"

namespace vendra {

namespace {

constexpr const char* kCreditLine = "Vendra (c) 2026 the Vendra team";

// The background tile is drawn at every multiple of these, from (0, 0) to
// the picture's right and bottom edges.
constexpr int kTileStepX = 60;
constexpr int kTileStepY = 44;

}  // namespace

void Game::TileBackground() {
  if (!DrawsPixels) return;
  // The tiles below cover BackBuffer edge to edge without overlapping: the
  // same pixels in a few long copies.
  // Where nothing but the game's own draws wrote since the last tiling,
  // only what they covered is put back.
  if (!BgTile.transparent() && BgTile.width() == kTileStepX && BgTile.height() == kTileStepY &&
      BackBuffer.width() <= 800 && BackBuffer.height() <= 600) {
    if (Memo.background.restore(BackBuffer, BgTile)) return;
    gfx::fillWithTile(BackBuffer, BgTile);
    Memo.background.tiled(BackBuffer, BgTile);
    return;
  }
  for (int y = 0; y < 600; y += kTileStepY)
    for (int x = 0; x < 800; x += kTileStepX) draw(x, y, BgTile);
  Memo.background.lost();
}

void Game::MenuFrame() {
  TileBackground();
  const bool startLit = kStartButton.contains(MouseX, MouseY);
  draw(kStartButton.drawX, kStartButton.drawY, startLit ? StartButtonLit : StartButton);
  const bool exitLit = kExitButton.contains(MouseX, MouseY);
  draw(kExitButton.drawX, kExitButton.drawY, exitLit ? ExitButtonLit : ExitButton);
  // The credit shakes by a pixel: the first draw moves it down, the second right.
  const int r1 = Random(2);
  const int r2 = Random(2);
  if (DrawsPixels) {
    gfx::textOut(BackBuffer, 20 + r2, 20 + r1, kCreditLine);
    Memo.background.lost();
  }
  draw(600, 20, HelpPanel);
  Present();
}

}  // namespace vendra
