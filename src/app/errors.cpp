// Telling the player about errors: on stderr and in an error box.
#include "app/errors.h"

#include <SDL2/SDL_messagebox.h>

#include <cstdio>
#include <string_view>

namespace vendra::host {

void reportError(const std::string& message, bool showBox, SDL_Window* parent) {
  std::fprintf(stderr, "%s: %s\n", kTitle, message.c_str());
  std::fflush(stderr);
  if (showBox) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message.c_str(), parent);
}

bool isRealDisplayDriver(const char* driverName) {
  if (driverName == nullptr) return false;
  const std::string_view name = driverName;
  // "evdev" is SDL's dummy display with console input.
  return name != "offscreen" && name != "dummy" && name != "evdev";
}

}  // namespace vendra::host
