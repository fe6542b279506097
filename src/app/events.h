// Turns SDL's keyboard and mouse events into the game's inputs.
#pragma once

#include <SDL2/SDL_events.h>

#include <optional>
#include <set>

#include "app/picture_view.h"
#include "game/input.h"

namespace vendra::host {

// What an event asks of the window itself rather than of the game.
enum class WindowRequest { none, toggleFullscreen, toggleMute };

// What one event stands for: an input for the game, a request of the
// window, or nothing.
// A key's input holds the code the key has of its own (play/menus.h turns
// it into the game's).
struct Routed {
  std::optional<Input> input;
  WindowRequest request = WindowRequest::none;
  bool repeat = false;  // a key held down, repeating
};

class EventRouter {
 public:
  // Where the picture lies in the window, for the pointer's position on it.
  void setView(const PictureView& view) { view_ = view; }

  Routed route(const SDL_Event& event);

 private:
  PictureView view_;
  // The left button went down over the picture as a single press:
  // releasing it over the picture is a click.
  bool clickPending_ = false;
  // Keys held down that belong to the window (F11, Alt+Enter): their
  // releases are the window's too.
  std::set<SDL_Scancode> windowKeysHeld_;
};

}  // namespace vendra::host
