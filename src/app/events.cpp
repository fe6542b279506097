// Turns SDL's keyboard and mouse events into the game's inputs.
#include "app/events.h"

#include "app/keys.h"
#include "session/controls.h"

namespace vendra::host {

Routed EventRouter::route(const SDL_Event& event) {
  // M is the window's, its presses and releases with any modifier: sound
  // off or on. As a key without a game meaning it would leave the
  // game-over screen.
  if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_m)
    return {std::nullopt, event.type == SDL_KEYDOWN && !event.key.repeat ? WindowRequest::toggleMute
                                                                         : WindowRequest::none};
  switch (event.type) {
    case SDL_KEYDOWN:  // auto-repeats too: the game acts on every key-down
      // Departure: F11 and Alt+Enter switch fullscreen and never reach the
      // game, so they do not leave the game-over screen as other keys do.
      if (isFullscreenKey(event.key.keysym.sym, event.key.keysym.mod)) {
        windowKeysHeld_.insert(event.key.keysym.scancode);
        return {std::nullopt,
                event.key.repeat ? WindowRequest::none : WindowRequest::toggleFullscreen};
      }
      if (auto code =
              gameKeyCode(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod))
        return {Input::keyDown(*code), WindowRequest::none, event.key.repeat != 0};
      break;
    // Departure from a desktop form: SDL releases held keys when the window
    // loses focus, so an arrow let go in another window stops turning the plane.
    case SDL_KEYUP:
      if (windowKeysHeld_.erase(event.key.keysym.scancode) != 0) break;
      if (auto code =
              gameKeyCode(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod))
        return {Input::keyUp(*code)};
      break;
    case SDL_MOUSEMOTION:  // also outside the window while a button holds the capture
      return {Input::mouseMove(view_.pictureX(event.motion.x), view_.pictureY(event.motion.y))};
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        // The second press of a double-click (and of each later pair) is
        // not the start of a click.
        clickPending_ =
            event.button.clicks % 2 == 1 && view_.overPicture(event.button.x, event.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        const bool click = clickPending_ && view_.overPicture(event.button.x, event.button.y);
        clickPending_ = false;
        if (click) return {Input::click()};
      }
      break;
    default:
      break;
  }
  return {};
}

}  // namespace vendra::host
