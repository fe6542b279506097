// Hands SDL's keyboard and mouse events to the game's input handlers.
#pragma once

#include <SDL2/SDL_events.h>

#include <set>

#include "app/picture_view.h"
#include "game/game.h"

namespace vendra::replay {
class Recorder;
}

namespace vendra::host {

// What an event asks of the window itself rather than of the game.
enum class WindowRequest { none, toggleFullscreen };

// `Input` is whatever takes the game's handler calls: the game itself, or a
// recorder that keeps each call on its way to the game. A template rather
// than a virtual seam, so that the plain game pays nothing for recording.
template <typename Input>
class BasicEventRouter {
 public:
  explicit BasicEventRouter(Input& input) : input_(input) {}

  // Where the picture lies in the window, for the pointer's position on it.
  void setView(const PictureView& view) { view_ = view; }

  // Calls the handler the event stands for, if any, or tells what the
  // window is to do. Exceptions from the handler pass through to the caller.
  WindowRequest handle(const SDL_Event& event);

 private:
  Input& input_;
  PictureView view_;
  // The left button went down over the picture as a single press:
  // releasing it over the picture is a click.
  bool clickPending_ = false;
  // Keys held down that belong to the window (F11, Alt+Enter): their
  // releases are the window's too.
  std::set<SDL_Scancode> windowKeysHeld_;
};

extern template class BasicEventRouter<Game>;
extern template class BasicEventRouter<replay::Recorder>;

using EventRouter = BasicEventRouter<Game>;
using RecordingEventRouter = BasicEventRouter<replay::Recorder>;

}  // namespace vendra::host
