// The game core on its own: a program that links nothing but the core and
// drives it through its seams alone (pictures made in memory, a present
// callback), from the menu through a click on Start into play. Its linked
// libraries are checked by check_links.cmake; it exits non-zero if the core
// did not draw what a front end would show.
#include <cstdio>

#include "game/game.h"
#include "gfx/text.h"

namespace {

// Every picture plain grey, the back buffer at the window's size; the
// transparent ones get their key colour in the bottom-left corner.
gfx::Bitmap plainPicture(const std::string& fileName) {
  const bool backBuffer = fileName == "bg_game.bmp";
  gfx::Bitmap picture(backBuffer ? 800 : 40, backBuffer ? 600 : 40, gfx::rgb(90, 90, 90));
  picture.setPixel(0, picture.height() - 1, gfx::kFuchsia);
  return picture;
}

int failure(const char* what) {
  std::fprintf(stderr, "core_alone: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  vendra::Game game;
  game.FormCreate(1, plainPicture);
  int presented = 0;
  bool creditDrawn = false;
  game.OnPresent = [&](const gfx::Bitmap& picture) {
    ++presented;
    // The credit's white box starts at (20, 20) or a pixel right or down.
    creditDrawn = picture.pixel(21, 21) == gfx::kWhite && picture.pixel(19, 19) != gfx::kWhite;
  };
  game.Timer1Timer();
  if (presented != 1 || !creditDrawn) return failure("the menu showed no credit line");
  if (gfx::textWidth("Vendra") <= 0) return failure("text has no width");

  game.PaintBox1MouseMove(60, 560);
  game.PaintBox1Click();  // Start
  for (int tick = 0; tick < 200 && game.GameState != vendra::gsPlaying; ++tick) game.Timer1Timer();
  if (game.GameState != vendra::gsPlaying) return failure("Start did not lead into play");
  game.Timer1Timer();
  std::printf("core_alone: %d pictures presented, level %d\n", presented, game.Level);
  return 0;
}
