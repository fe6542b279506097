// The program's entry: load the game, open the window, run the clock.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/errors.h"
#include "app/host.h"
#include "app/x11_errors.h"
#include "game/game.h"
#include "pictures/data_folder.h"
#include "pictures/picture_folder.h"

namespace {

// The game's generator is seeded from the clock here: the core never reads one.
std::uint32_t clockSeed() {
  const auto ticks = static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

// Starts SDL's video on a real display; false when there is none (SDL would
// otherwise carry on with an invisible offscreen or dummy driver).
bool startDisplay(std::string& problem) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    problem = SDL_GetError();
    return false;
  }
  if (!vendra::host::isRealDisplayDriver(SDL_GetCurrentVideoDriver())) {
    problem = std::string("only the \"") + SDL_GetCurrentVideoDriver() + "\" video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

void setHints() {
  // The plain framebuffer path: far cheaper than a GL context for one
  // picture a tick, above all on software-rendered displays.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_APP_NAME, vendra::host::kTitle);
}

}  // namespace

// Every error ends the program with exit code 1 and a message: those it
// foresees below, and (the outermost handlers) anything else.
int main(int, char**) try {
  using vendra::host::reportError;
  setHints();
  vendra::host::tolerateLateWakeupErrors();

  // The pictures need no display, so a missing file is reported the same
  // way with or without one.
  auto game = std::make_unique<vendra::Game>();
  try {
    const std::filesystem::path data = vendra::findDataFolder(vendra::programFolder());
    game->FormCreate(clockSeed(), vendra::pictureFolder(data.string()));
  } catch (const std::exception& error) {
    std::string problem;
    const bool display = startDisplay(problem);
    reportError(error.what(), display);
    SDL_Quit();
    return 1;
  }

  std::string problem;
  if (!startDisplay(problem)) {
    reportError("no display: set DISPLAY or run under a desktop (" + problem + ")", false);
    SDL_Quit();
    return 1;
  }
  SDL_StopTextInput();  // keys only: no input method between the keyboard and the game

  int exitCode = 0;
  try {
    vendra::host::GameWindow window;
    exitCode = vendra::host::runGame(*game, window);
  } catch (const std::exception& error) {
    reportError(error.what(), true);
    exitCode = 1;
  }
  game.reset();
  SDL_Quit();
  return exitCode;
} catch (const std::bad_alloc&) {
  vendra::host::reportError("out of memory", false);
  SDL_Quit();
  return 1;
} catch (const std::exception& error) {
  vendra::host::reportError(std::string("unexpected error: ") + error.what(), false);
  SDL_Quit();
  return 1;
} catch (...) {
  vendra::host::reportError("unexpected error of an unknown kind", false);
  SDL_Quit();
  return 1;
}
