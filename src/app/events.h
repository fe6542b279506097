// Hands SDL's keyboard and mouse events to the game's input handlers.
#pragma once

#include <SDL2/SDL_events.h>

#include "game/game.h"

namespace vendra::host {

class EventRouter {
 public:
  explicit EventRouter(Game& game) : game_(game) {}

  // The window's size in the coordinates SDL reports the mouse in; the
  // picture is 800 x 600 whatever the window's scale.
  void setWindowSize(int width, int height);

  // Calls the handler the event stands for, if any. Exceptions from the
  // handler pass through to the caller.
  void handle(const SDL_Event& event);

 private:
  int pictureX(int windowX) const;
  int pictureY(int windowY) const;
  bool overWindow(int windowX, int windowY) const;

  Game& game_;
  int windowWidth_ = 800;
  int windowHeight_ = 600;
  // The left button went down over the window as a single press: releasing
  // it over the window is a click.
  bool clickPending_ = false;
};

}  // namespace vendra::host
