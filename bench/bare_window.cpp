// A bare SDL window, the yardstick for the game's start: it starts SDL's
// video, opens an 800 x 600 window and shows one grey picture in it at
// once, then waits to be closed (SIGTERM, the close box). Not a benchmark
// of its own; tests/window/measure_startup.sh times it beside the game:
//   bash tests/window/measure_startup.sh build/vendra . 20 -- build/bench/bare_window
#include <SDL.h>

#include <cstdlib>

int main(int, char**) {
  // SDL's video started as the game starts it (src/app/main.cpp): no table
  // of compose sequences, no session bus started, the plain framebuffer.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr)
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // Made hidden, painted, then shown and its picture put up, as the game
  // does: the shortest way from nothing to a picture in a window.
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        800, 600, SDL_WINDOW_HIDDEN);
  if (window == nullptr) return 1;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 128, 128, 128));
  SDL_ShowWindow(window);
  SDL_UpdateWindowSurface(window);
  SDL_Event event;
  while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
      SDL_UpdateWindowSurface(window);
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
