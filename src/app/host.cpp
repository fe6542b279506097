// The game's window and its 15 ms clock: presenting the picture, waiting for
// ticks and events, and keeping the game going after an error.
#include "app/host.h"

#include <SDL2/SDL.h>

#include <exception>
#include <string>

#include "app/errors.h"
#include "app/events.h"
#include "app/icon.h"
#include "app/tick_clock.h"

namespace vendra::host {

namespace {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;

// Runs one handler or tick; an error is shown and the game goes on.
template <typename Action>
void guarded(GameWindow& window, Action&& action) {
  const auto refresh = [&window] { window.refresh(); };
  try {
    action();
  } catch (const std::exception& error) {
    reportError(error.what(), true, window.handle(), refresh);
  } catch (...) {
    reportError("an unknown error occurred", true, window.handle(), refresh);
  }
}

}  // namespace

GameWindow::GameWindow() {
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPictureWidth,
                             kPictureHeight, SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) throw StartError(std::string("cannot open the window: ") + SDL_GetError());
  if (SDL_Surface* icon = makeIconSurface()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
}

GameWindow::~GameWindow() {
  if (window_) SDL_DestroyWindow(window_);
}

void GameWindow::present(const gfx::Bitmap& picture) {
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) return;  // no surface while the window is hidden away; the next tick retries
  // The pixels are 0x00RRGGBB, one 32-bit word each: SDL's RGB888.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<gfx::Colour*>(picture.pixels().data()), picture.width(), picture.height(), 32,
      picture.width() * 4, SDL_PIXELFORMAT_RGB888);
  if (!source) return;
  if (target->w == source->w && target->h == source->h) {
    SDL_BlitSurface(source, nullptr, target, nullptr);
  } else {
    // A scaled desktop gave the window more pixels: stretch the picture.
    SDL_BlitScaled(source, nullptr, target, nullptr);
  }
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(window_);
  presented_ = true;
}

void GameWindow::refresh() {
  if (presented_) SDL_UpdateWindowSurface(window_);
}

int runGame(Game& game, GameWindow& window) {
  EventRouter router(game);
  int width = kPictureWidth;
  int height = kPictureHeight;
  SDL_GetWindowSize(window.handle(), &width, &height);
  router.setWindowSize(width, height);
  game.OnPresent = [&window](const gfx::Bitmap& picture) { window.present(picture); };

  TickClock::time_point deadline = TickClock::now() + kTickPeriod;
  for (;;) {
    if (TickClock::now() >= deadline) {
      guarded(window, [&] { game.Timer1Timer(); });
      if (game.Closed) return 0;
      deadline = nextDeadline(deadline, TickClock::now());
      continue;
    }
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, millisecondsUntil(deadline, TickClock::now()))) continue;
    if (event.type == SDL_QUIT) return 0;
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) window.refresh();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        router.setWindowSize(event.window.data1, event.window.data2);
      continue;
    }
    guarded(window, [&] { router.handle(event); });
    if (game.Closed) return 0;
  }
}

}  // namespace vendra::host
