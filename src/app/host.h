// The game's window and its 15 ms clock: presenting the picture, waiting for
// ticks and events, and keeping the game going after an error.
#pragma once

#include <SDL2/SDL_video.h>

#include <stdexcept>

#include "game/game.h"
#include "gfx/bitmap.h"

namespace vendra::host {

// Something the program cannot start without (a window, a display).
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The one window: "Vendra", an 800 x 600 client area, centred, fixed size,
// the program's own icon.
class GameWindow {
 public:
  // Needs SDL's video started. Throws StartError when there is no window.
  GameWindow();
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* handle() const { return window_; }

  // Copies the 800 x 600 picture to the window.
  void present(const gfx::Bitmap& picture);
  // Shows the last picture again after the desktop uncovered the window.
  void refresh();

 private:
  SDL_Window* window_ = nullptr;
  bool presented_ = false;
};

// Runs the game in the window until it closes: one tick every 15 ms, the
// events in between. Returns the program's exit code.
int runGame(Game& game, GameWindow& window);

}  // namespace vendra::host
