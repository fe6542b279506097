// Telling the player about errors: on stderr and in an error box.
#include "app/errors.h"

#include <SDL2/SDL_messagebox.h>
#include <SDL2/SDL_timer.h>

#include <cstdio>
#include <string_view>

#include "app/error_box.h"

namespace vendra::host {

namespace {

// SDL's clock when the last box was dismissed; the program has one display.
std::uint32_t boxDismissedAt = 0;

}  // namespace

void reportError(const std::string& message, bool showBox, SDL_Window* parent,
                 const std::function<void()>& refreshParent) {
  std::fprintf(stderr, "%s: %s\n", kTitle, message.c_str());
  std::fflush(stderr);
  if (!showBox) return;
  // SDL's box needs zenity on Wayland and the X core fonts on X11, and a
  // fresh desktop may have neither.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message.c_str(), parent) != 0)
    showErrorBox(message, parent, refreshParent);
  boxDismissedAt = SDL_GetTicks();
}

std::uint32_t lastBoxDismissed() {
  return boxDismissedAt;
}

bool isRealDisplayDriver(const char* driverName) {
  if (driverName == nullptr) return false;
  const std::string_view name = driverName;
  // "evdev" is SDL's dummy display with console input.
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

}  // namespace vendra::host
