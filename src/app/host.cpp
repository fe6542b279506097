// The game's window and its 15 ms clock: presenting the picture, waiting for
// ticks and events, and keeping the game going after an error.
#include "app/host.h"

#include <SDL2/SDL.h>

#include <algorithm>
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
#include "app/pads.h"
#include "app/recording_file.h"
#include "play/menus.h"
#include "session/controls.h"
#include "session/session.h"

namespace vendra::host {

namespace {

PictureView currentView(SDL_Window* window, ScaleMode mode) {
  int width = kPictureWidth, height = kPictureHeight;
  SDL_GetWindowSize(window, &width, &height);
  int pixelWidth = width, pixelHeight = height;
  SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
  return PictureView(width, height, pixelWidth, pixelHeight, mode);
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

SDL_Point openingSize(const WindowSettings& settings, int usableWidth, int usableHeight,
                      std::string& note) {
  const bool known = usableWidth > 0 && usableHeight > 0;
  if (settings.scaleGiven || settings.keptWidth <= 0 || settings.keptHeight <= 0) {
    int scale = std::max(1, settings.scale);
    while (scale > 1 && known &&
           (kPictureWidth * scale > usableWidth || kPictureHeight * scale > usableHeight))
      --scale;
    if (scale < settings.scale)
      note = "--scale " + std::to_string(settings.scale) + " is larger than the screen's " +
             std::to_string(usableWidth) + " x " + std::to_string(usableHeight) +
             ": the window opens at --scale " + std::to_string(scale);
    return {kPictureWidth * scale, kPictureHeight * scale};
  }
  SDL_Point size{settings.keptWidth, settings.keptHeight};
  if (known) {
    size.x = std::min(size.x, usableWidth);
    size.y = std::min(size.y, usableHeight);
  }
  return size;
}

GameWindow::GameWindow(const WindowSettings& settings) : scaleMode_(settings.scaleMode) {
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  std::string note;
  const SDL_Point size = openingSize(settings, usable.w, usable.h, note);
  if (!note.empty()) std::fprintf(stderr, "%s: %s\n", kTitle, note.c_str());
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                             flags);
  if (!window_) throw StartError(std::string("cannot open the window: ") + SDL_GetError());
  if (SDL_Surface* icon = makeIconSurface()) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  view_ = currentView(window_, scaleMode_);
}

GameWindow::~GameWindow() {
  if (window_) SDL_DestroyWindow(window_);
}

// SDL's window surface. A canvas of the program's own in X11 shared memory
// stood here once, for a first picture sooner; measured against SDL's
// surface it gave none (the first picture after 18.9 ms against 19.2 ms,
// medians of 30 starts each in turn under Xvfb,
// tests/window/measure_startup.sh; 1.6 to 2.1 % of a core in play either
// way, tests/window/measure_cpu.sh --play), so it went.
SDL_Surface* GameWindow::surface() {
  return SDL_GetWindowSurface(window_);
}

void GameWindow::update(const SDL_Rect* rect) {
  if (rect)
    SDL_UpdateWindowSurfaceRects(window_, rect, 1);
  else
    SDL_UpdateWindowSurface(window_);
}

void GameWindow::present(const gfx::Bitmap& picture) {
  SDL_Surface* target = surface();
  if (!target) {
    cannotShow();  // the next tick tries again
    return;
  }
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
  if (!source) {
    cannotShow();
    return;
  }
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
  } else if (rect.width >= picture.width() && rect.height >= picture.height() &&
             target->format->format == SDL_PIXELFORMAT_RGB888 && SDL_LockSurface(target) == 0) {
    auto* corner = static_cast<std::uint8_t*>(target->pixels) +
                   static_cast<std::size_t>(rect.y) * target->pitch +
                   static_cast<std::size_t>(rect.x) * 4;
    sharpScaler_.scale(picture, reinterpret_cast<std::uint32_t*>(corner),
                       static_cast<std::size_t>(target->pitch), rect.width, rect.height);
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

void GameWindow::cannotShow() {
  if (cannotShowReported_) return;
  cannotShowReported_ = true;
  std::fprintf(stderr, "%s: a picture cannot be shown (%s); the game goes on\n", kTitle,
               SDL_GetError());
}

void GameWindow::prepare() {
  if (SDL_Surface* target = surface()) paintBars(target);
}

void GameWindow::show() {
  SDL_ShowWindow(window_);
  // A window manager may have given the window another size than asked.
  if (currentView(window_, scaleMode_) != view_) resized();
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
  view_ = currentView(window_, scaleMode_);
  barsPainted_ = false;
  barsShown_ = false;
}

void GameWindow::toggleFullscreen() {
  setFullscreen(!fullscreen());
}

bool GameWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GameWindow::setFullscreen(bool on) {
  if (on == fullscreen()) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  resized();
}

void GameWindow::setScaleMode(ScaleMode mode) {
  if (mode == scaleMode_) return;
  scaleMode_ = mode;
  resized();
}

SDL_Point GameWindow::windowedSize() const {
  SDL_Point size{0, 0};
  SDL_GetWindowSize(window_, &size.x, &size.y);
  return size;
}

namespace {

// How long after an error box a loss of the focus is still the box's, in
// SDL's milliseconds.
constexpr std::uint32_t kBoxGrace = 500;
// How often a paused game looks for pads plugged in, in milliseconds.
constexpr int kPausedLook = 250;

void writeOnStderr(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kTitle, message.c_str());
  std::fflush(stderr);
}

}  // namespace

int playInWindow(play::Play& play, play::Menus& menus, GameWindow& window,
                 TickClock::time_point firstTick, RecordingFile* recording,
                 const std::function<bool()>& look) {
  // Restart and Quit to menu put a fresh session in place: always ask.
  const auto session = [&play]() -> Session& { return play.session(); };
  const auto showError = [&window](const std::string& message) {
    reportError(message, true, window.handle(), [&window] { window.refresh(); });
  };
  // The recorded text goes to the file after every tick (Play hands it over).
  const auto recordingError = [&] {
    if (!recording) return;
    if (std::optional<std::string> error = recording->takeError()) showError(*error);
  };
  EventRouter router;
  router.setView(window.view());
  // Started after the first picture: SDL's joysticks take milliseconds to
  // start, and the pads already plugged in arrive as events all the same.
  std::optional<Pads> pads;
  play.startClock(firstTick);
  recordingError();
  // Text comes in only while the player types a name: otherwise no input
  // method stands between the keyboard and the game.
  bool typing = false;
  const auto followTyping = [&] {
    if (menus.menu().editingName() == typing) return;
    typing = !typing;
    if (typing)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  };

  const auto viewChanged = [&] {
    router.setView(window.view());
    // While the game goes on, the next tick paints.
    if (session().paused() || session().replayOver()) play.redraw();
  };
  const auto closed = [&] { return session().closed() && !session().replaying(); };
  for (;;) {
    if (look && look() && (session().paused() || session().replayOver())) play.redraw();
    const TickClock::time_point now = TickClock::now();
    const std::optional<TickClock::time_point> wake = play.wakeAt();
    if (wake && now >= *wake) {
      const play::Advanced advanced = play.advance(now);
      menus.advanced(advanced);
      recordingError();
      if (advanced.ticked && !pads) pads.emplace();
      if (advanced.closed) break;
      // Shown, then told: the line on stderr comes once the outcome is on
      // the screen.
      if (advanced.replayEnded) {
        writeOnStderr(session().replayDescription());
        // A watched game's end as its panel says it; Escape goes on to a fresh game.
        if (menus.watching()) {
          const auto [heading, words] = play::replayEndNotice(session());
          writeOnStderr("watched: " + heading + (words.empty() ? "" : ": " + words));
        }
      }
      continue;
    }
    SDL_Event event;
    // Paused, SDL would wait for the display's events alone while no pad is
    // plugged in, and a pad plugged in meanwhile (its Start to go on) would
    // be seen only at the next of them: a look a few times a second.
    int wait = wake ? millisecondsUntil(*wake, now) : -1;
    if (session().paused()) wait = wait < 0 ? kPausedLook : std::min(wait, kPausedLook);
    const bool got =
        wait < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, wait) != 0;
    if (!got) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT) {
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED) window.refresh();
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window.resized();
        viewChanged();
        // The size is kept for the next start, not a fullscreen's.
        if (!window.fullscreen()) {
          const SDL_Point size = window.windowedSize();
          menus.windowResized(size.x, size.y);
        }
      }
      // Departure: the game pauses when the window loses the keyboard, but
      // not for a loss already undone, nor to an error box of its own (SDL's
      // box reads the display apart: the loss is seen once it is gone).
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
          SDL_GetKeyboardFocus() != window.handle() &&
          (lastBoxDismissed() == 0 || event.window.timestamp > lastBoxDismissed() + kBoxGrace)) {
        menus.focusLost();
        followTyping();
      }
      continue;
    }
    if (pads && pads->handle(event)) {
      menus.pads(pads->states());
      followTyping();
      if (closed()) break;
      continue;
    }
    if (event.type == SDL_TEXTINPUT) {
      menus.text(event.text.text);
      continue;
    }
    const Routed routed = router.route(event);
    switch (routed.request) {
      case WindowRequest::toggleFullscreen:
        window.toggleFullscreen();
        menus.fullscreenChanged(window.fullscreen());
        viewChanged();
        break;
      case WindowRequest::toggleMute:
        menus.toggleMute();
        break;
      case WindowRequest::none:
        break;
    }
    bool escaped = false;
    if (routed.input) {
      const Input& input = *routed.input;
      switch (input.kind) {
        case Input::Kind::keyDown:
          // A replay takes no input: Escape ends it and the program.
          escaped = !menus.keyDown(input.a, Device::keyboard, routed.repeat);
          break;
        case Input::Kind::keyUp:
          menus.keyUp(input.a);
          break;
        case Input::Kind::mouseMove:
          menus.pointerMove(input.a, input.b, Device::keyboard);
          break;
        case Input::Kind::click:
          menus.click(Device::keyboard);
          break;
      }
      followTyping();
    }
    if (escaped || closed()) break;
  }
  if (typing) SDL_StopTextInput();

  // A replay file's outcome is the exit code; a watched game's is not.
  if (session().replaying() && !menus.watching()) {
    if (!session().replayOver())
      writeOnStderr("replay stopped at tick " + std::to_string(session().player().ticks()) + ": " +
                    std::to_string(session().player().checksMatched()) +
                    " checksums matched so far");
    if (session().replayFailure()) return 2;
    using Outcome = replay::Player::Outcome;
    const Outcome outcome = session().player().outcome();
    return outcome == Outcome::mismatch || outcome == Outcome::closed ? 4 : 0;
  }
  play.end();  // a game under way is kept
  // A Restart or a Quit to menu finished the file already.
  if (!recording || recording->finished()) return 0;
  session().finishRecording();
  recording->append(session().takeRecorded());
  try {
    recording->finish();
  } catch (const std::exception& error) {
    // Shown once already when it happened during play.
    if (std::optional<std::string> unseen = recording->takeError())
      showError(*unseen);
    else if (!recording->failed())
      showError(error.what());
    writeOnStderr("the session was not recorded in full; '" + recording->partFile().string() +
                  "' keeps what was written");
    return 1;
  }
  return 0;
}

}  // namespace vendra::host
