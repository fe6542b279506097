// The program's entry: load the game, open the window, run the clock.
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/errors.h"
#include "app/host.h"
#include "app/options.h"
#include "app/x11_errors.h"
#include "game/game.h"

namespace {

std::filesystem::path executableFolder() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::filesystem::path folder = base;
  SDL_free(base);
  return folder;
}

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

int main(int argc, char** argv) {
  using vendra::host::CommandLine;
  using vendra::host::reportError;
  const CommandLine line =
      vendra::host::parseCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
  switch (line.action) {
    case CommandLine::Action::help:
      std::fputs(vendra::host::helpText().c_str(), stdout);
      return 0;
    case CommandLine::Action::version:
      std::puts(vendra::host::versionText().c_str());
      return 0;
    case CommandLine::Action::error:
      std::fprintf(stderr, "vendra: %s\n%s\nTry 'vendra --help' for more.\n", line.error.c_str(),
                   vendra::host::usageLine().c_str());
      return 2;
    case CommandLine::Action::run:
      break;
  }
  setHints();
  vendra::host::tolerateLateWakeupErrors();

  // The pictures need no display, so a missing file is reported the same
  // way with or without one.
  auto game = std::make_unique<vendra::Game>();
  try {
    const std::filesystem::path data =
        line.dataFolder ? *line.dataFolder : vendra::host::findDataFolder(executableFolder());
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
    vendra::host::GameWindow window(line.window);
    exitCode = vendra::host::runGame(*game, window);
  } catch (const std::exception& error) {
    reportError(error.what(), true);
    exitCode = 1;
  }
  game.reset();
  SDL_Quit();
  return exitCode;
}
