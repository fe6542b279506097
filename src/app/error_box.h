// The program's own error box, for desktops where SDL's cannot be shown:
// the message wrapped in a small window captioned "Vendra", with an OK
// button.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"

namespace vendra::host {

struct BoxRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool contains(int px, int py) const {
    return px >= x && py >= y && px < x + width && py < y + height;
  }
};

// The widest line of the message, and the most lines shown; a longer
// message ends its last line with "...".
inline constexpr int kBoxTextWidth = 460;
inline constexpr int kBoxMaxLines = 16;

// Where everything of the box goes, in its window's pixels.
struct ErrorBoxLayout {
  int width = 0;
  int height = 0;
  BoxRect sign;  // the red error sign
  int textX = 0;
  int textY = 0;
  std::vector<std::string> lines;
  BoxRect okButton;
};

ErrorBoxLayout layoutErrorBox(std::string_view message);

// The box's picture; `okPressed` draws the button held down.
gfx::Bitmap drawErrorBox(const ErrorBoxLayout& layout, bool okPressed);

// What the box does with one event while it is shown.
class ErrorBoxInput {
 public:
  ErrorBoxInput(Uint32 boxWindow, Uint32 parentWindow, BoxRect okButton)
      : box_(boxWindow), parent_(parentWindow), ok_(okButton) {}

  // Takes one event; true once the box is to close: Enter or Escape, a
  // click on OK (pressed and released over it), the box's close box, or a
  // request to close the program or the parent window.
  bool dismissedBy(const SDL_Event& event);
  // The button shows pressed: held down with the pointer over it.
  bool okPressed() const { return held_ && over_; }
  // The program was asked to end while the box was shown.
  bool quitRequested() const { return quit_; }

 private:
  Uint32 box_;
  Uint32 parent_;
  BoxRect ok_;
  bool held_ = false;
  bool over_ = false;
  bool quit_ = false;
};

// Shows `message` in the box, over `parent` when given, and waits until it
// is dismissed; `refreshParent` redraws the parent when it is uncovered.
// Needs SDL's video. False when the box cannot be shown.
bool showErrorBox(const std::string& message, SDL_Window* parent,
                  const std::function<void()>& refreshParent);

}  // namespace vendra::host
