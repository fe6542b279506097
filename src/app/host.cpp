// The game's window and its 15 ms clock: presenting the picture, waiting for
// ticks and events, and keeping the game going after an error.
#include "app/host.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "app/errors.h"
#include "app/events.h"
#include "app/icon.h"
#include "app/keys.h"
#include "app/options.h"
#include "app/recording_file.h"
#include "app/replay_notice.h"
#include "app/tick_clock.h"
#include "app/x11_canvas.h"

namespace vendra::host {

namespace {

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

PictureView currentView(SDL_Window* window) {
  int width = kPictureWidth, height = kPictureHeight;
  SDL_GetWindowSize(window, &width, &height);
  int pixelWidth = width, pixelHeight = height;
  SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
  return PictureView(width, height, pixelWidth, pixelHeight);
}

// Copies the picture into `target` at `rect`, every pixel a block of
// factor x factor: nearest neighbour, whole rows copied with memcpy.
void scaleWhole(const gfx::Bitmap& picture, SDL_Surface* target, const PixelRect& rect,
                int factor) {
  auto* base = static_cast<std::uint8_t*>(target->pixels);
  for (int y = 0; y < picture.height(); ++y) {
    const gfx::Colour* source = picture.row(y);
    auto* first = reinterpret_cast<std::uint32_t*>(
                      base + static_cast<std::size_t>(rect.y + y * factor) * target->pitch) +
                  rect.x;
    for (int x = 0; x < picture.width(); ++x)
      for (int k = 0; k < factor; ++k) first[x * factor + k] = source[x];
    for (int k = 1; k < factor; ++k)
      std::memcpy(base + static_cast<std::size_t>(rect.y + y * factor + k) * target->pitch +
                      static_cast<std::size_t>(rect.x) * 4,
                  first, static_cast<std::size_t>(rect.width) * 4);
  }
}

}  // namespace

GameWindow::GameWindow(const WindowSettings& settings) {
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       kPictureWidth * settings.scale, kPictureHeight * settings.scale, flags);
  if (!window_) throw StartError(std::string("cannot open the window: ") + SDL_GetError());
  if (SDL_Surface* icon = makeIconSurface()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  view_ = currentView(window_);
}

GameWindow::~GameWindow() {
  canvas_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

SDL_Surface* GameWindow::surface() {
  // Made at the first need, which is after the clock has started.
  if (!canvasChosen_) {
    canvas_ = X11Canvas::make(window_);
    canvasChosen_ = true;
  }
  return canvas_ ? canvas_->surface() : SDL_GetWindowSurface(window_);
}

void GameWindow::update(const SDL_Rect* rect) {
  if (canvas_ && canvas_->update(rect)) return;
  if (rect)
    SDL_UpdateWindowSurfaceRects(window_, rect, 1);
  else
    SDL_UpdateWindowSurface(window_);
}

void GameWindow::present(const gfx::Bitmap& picture) {
  SDL_Surface* target = surface();
  if (!target) return;  // no surface while the window is hidden away; the next tick retries
  // A surface of another size than the view's: the window changed its size
  // before its event came. The pointer follows with the event.
  if (target->w != view_.pixelWidth() || target->h != view_.pixelHeight()) {
    resized();
    if (target->w != view_.pixelWidth() || target->h != view_.pixelHeight())
      view_ = PictureView(target->w, target->h, target->w, target->h);
  }
  // The pixels are 0x00RRGGBB, one 32-bit word each: SDL's RGB888.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<gfx::Colour*>(picture.pixels().data()), picture.width(), picture.height(), 32,
      picture.width() * 4, SDL_PIXELFORMAT_RGB888);
  if (!source) return;
  if (!barsPainted_) paintBars(target);
  const PixelRect& rect = view_.picture();
  SDL_Rect destination{rect.x, rect.y, rect.width, rect.height};
  if (view_.wholeFactor() == 1) {
    SDL_BlitSurface(source, nullptr, target, &destination);
  } else if (view_.wholeFactor() > 1 && target->format->format == SDL_PIXELFORMAT_RGB888 &&
             picture.width() == kPictureWidth && picture.height() == kPictureHeight &&
             SDL_LockSurface(target) == 0) {
    scaleWhole(picture, target, rect, view_.wholeFactor());
    SDL_UnlockSurface(target);
  } else {
    SDL_BlitScaled(source, nullptr, target, &destination);  // nearest neighbour
  }
  SDL_FreeSurface(source);
  // Only the picture changes from one tick to the next; the bars stay.
  if (barsShown_ && !view_.oneToOne()) {
    update(&destination);
  } else {
    update(nullptr);
    barsShown_ = true;
  }
  presented_ = true;
}

void GameWindow::prepare() {
  if (SDL_Surface* target = surface()) paintBars(target);
}

void GameWindow::show() {
  SDL_ShowWindow(window_);
  // A window manager may have given the window another size than asked.
  if (currentView(window_) != view_) resized();
}

void GameWindow::paintBars(SDL_Surface* target) {
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  barsPainted_ = true;
  barsShown_ = false;
}

void GameWindow::refresh() {
  if (presented_) update(nullptr);
}

void GameWindow::resized() {
  view_ = currentView(window_);
  barsPainted_ = false;
  barsShown_ = false;
}

void GameWindow::toggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  resized();
}

namespace {

// The clock and the events of a game played in the window, the handlers'
// calls going through `input` (the game, or a recorder in front of it).
// `afterTick` runs after every tick. Returns when the game closes.
template <typename Input, typename AfterTick>
int playInWindow(Game& game, Input& input, GameWindow& window, TickClock::time_point firstTick,
                 AfterTick&& afterTick) {
  BasicEventRouter<Input> router(input);
  router.setView(window.view());
  game.OnPresent = [&window](const gfx::Bitmap& picture) { window.present(picture); };

  TickClock::time_point deadline = firstTick;
  for (;;) {
    if (TickClock::now() >= deadline) {
      guarded(window, [&] { input.Timer1Timer(); });
      afterTick();
      if (game.Closed) return 0;
      deadline = nextDeadline(deadline, TickClock::now());
      continue;
    }
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, millisecondsUntil(deadline, TickClock::now()))) continue;
    if (event.type == SDL_QUIT) return 0;
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) window.refresh();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window.resized();
        router.setView(window.view());
      }
      continue;
    }
    guarded(window, [&] {
      if (router.handle(event) == WindowRequest::toggleFullscreen) {
        window.toggleFullscreen();
        router.setView(window.view());
      }
    });
    if (game.Closed) return 0;
  }
}

void writeOnStderr(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kTitle, message.c_str());
  std::fflush(stderr);
}

}  // namespace

int runGame(Game& game, GameWindow& window, TickClock::time_point firstTick) {
  return playInWindow(game, game, window, firstTick, [] {});
}

int recordGame(Game& game, GameWindow& window, RecordingFile& file, std::uint32_t seed,
               TickClock::time_point firstTick) {
  replay::Recorder recorder(game, programVersion(), seed);
  const auto handOver = [&] {
    file.append(recorder.pending());
    recorder.clearPending();
  };
  handOver();
  playInWindow(game, recorder, window, firstTick, [&] {
    if (!recorder.pending().empty()) handOver();
    if (std::optional<std::string> error = file.takeError())
      reportError(*error, true, window.handle(), [&window] { window.refresh(); });
  });
  recorder.finish();
  handOver();
  try {
    file.finish();
  } catch (const std::exception& error) {
    // Shown once already when it happened during play.
    if (std::optional<std::string> unseen = file.takeError())
      reportError(*unseen, true, window.handle(), [&window] { window.refresh(); });
    else if (!file.failed())
      reportError(error.what(), true, window.handle(), [&window] { window.refresh(); });
    writeOnStderr("the session was not recorded in full; '" + file.partFile().string() +
                  "' keeps what was written");
    return 1;
  }
  return 0;
}

int replayGame(Game& game, GameWindow& window, const replay::Replay& replay,
               TickClock::time_point firstTick) {
  const auto refresh = [&window] { window.refresh(); };
  game.OnPresent = [&window](const gfx::Bitmap& picture) { window.present(picture); };
  replay::Player player(game, replay, [&window, &refresh](const std::string& message) {
    reportError(message, true, window.handle(), refresh);
  });
  // Once the replay is over: its last picture with the outcome over it.
  std::optional<gfx::Bitmap> ending;
  const auto end = [&] {
    const std::string outcome = replay::describeOutcome(player);
    writeOnStderr(outcome);
    ending = withNotice(game.BackBuffer, outcome);
    window.present(*ending);
  };

  TickClock::time_point deadline = firstTick;
  for (;;) {
    if (!ending && TickClock::now() >= deadline) {
      bool going = false;
      guarded(window, [&] { going = player.step(); });
      if (!going) end();
      deadline = nextDeadline(deadline, TickClock::now());
      continue;
    }
    SDL_Event event;
    const bool got =
        ending ? SDL_WaitEvent(&event) != 0
               : SDL_WaitEventTimeout(&event, millisecondsUntil(deadline, TickClock::now())) != 0;
    if (!got) continue;
    if (event.type == SDL_QUIT) break;
    bool repaint = false;
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) window.refresh();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window.resized();
        repaint = true;
      }
    } else if (event.type == SDL_KEYDOWN) {
      if (event.key.keysym.sym == SDLK_ESCAPE) break;
      if (isFullscreenKey(event.key.keysym.sym, event.key.keysym.mod) && !event.key.repeat) {
        window.toggleFullscreen();
        repaint = true;
      }
    }
    // While the replay plays, the next tick paints the new view.
    if (repaint && ending) window.present(*ending);
  }
  if (!ending)
    writeOnStderr("replay stopped at tick " + std::to_string(player.ticks()) + ": " +
                  std::to_string(player.checksMatched()) + " checksums matched so far");
  const auto outcome = player.outcome();
  return outcome == replay::Player::Outcome::mismatch || outcome == replay::Player::Outcome::closed
             ? 4
             : 0;
}

}  // namespace vendra::host
