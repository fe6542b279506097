// Hands SDL's keyboard and mouse events to the game's input handlers.
#include "app/events.h"

#include "app/keys.h"

namespace vendra::host {

namespace {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

// Scales a window coordinate to the picture, rounding towards minus
// infinity so that points left of or above the window stay negative.
int scaleDown(int value, int picture, int window) {
  if (window == picture || window <= 0) return value;
  const long long scaled = static_cast<long long>(value) * picture;
  return static_cast<int>(scaled >= 0 ? scaled / window : -((-scaled + window - 1) / window));
}

}  // namespace

void EventRouter::setWindowSize(int width, int height) {
  windowWidth_ = width;
  windowHeight_ = height;
}

int EventRouter::pictureX(int windowX) const {
  return scaleDown(windowX, kPictureWidth, windowWidth_);
}

int EventRouter::pictureY(int windowY) const {
  return scaleDown(windowY, kPictureHeight, windowHeight_);
}

bool EventRouter::overWindow(int windowX, int windowY) const {
  return windowX >= 0 && windowY >= 0 && windowX < windowWidth_ && windowY < windowHeight_;
}

void EventRouter::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:  // auto-repeats too: the game acts on every key-down
      if (auto code =
              gameKeyCode(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod))
        game_.FormKeyDown(*code);
      break;
    // Departure from a desktop form: SDL releases held keys when the window
    // loses focus, so an arrow let go in another window stops turning the plane.
    case SDL_KEYUP:
      if (auto code =
              gameKeyCode(event.key.keysym.sym, event.key.keysym.scancode, event.key.keysym.mod))
        game_.FormKeyUp(*code);
      break;
    case SDL_MOUSEMOTION:  // also outside the window while a button holds the capture
      game_.PaintBox1MouseMove(pictureX(event.motion.x), pictureY(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        // The second press of a double-click (and of each later pair) is
        // not the start of a click.
        clickPending_ = event.button.clicks % 2 == 1 && overWindow(event.button.x, event.button.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        const bool click = clickPending_ && overWindow(event.button.x, event.button.y);
        clickPending_ = false;
        if (click) game_.PaintBox1Click();
      }
      break;
    default:
      break;
  }
}

}  // namespace vendra::host
