// The game's window and its 15 ms clock: presenting the picture, waiting for
// ticks and events, and keeping the game going after an error.
#pragma once

#include <SDL2/SDL_video.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/picture_view.h"
#include "app/sharp_scale.h"
#include "gfx/bitmap.h"
#include "play/play.h"
#include "play/ports.h"
#include "session/schedule.h"

namespace vendra::play {
class Menus;
}

namespace vendra::host {

// Something the program cannot start without (a window, a display).
class StartError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the window opens.
struct WindowSettings {
  int scale = 1;                      // the windowed size is scale x 800 by scale x 600
  bool scaleGiven = false;            // --scale N: else the size kept, if any
  int keptWidth = 0, keptHeight = 0;  // the window's size when last played
  bool fullscreen = false;
  ScaleMode scaleMode = ScaleMode::fit;  // how the picture fills a larger window
};

// The window's size to open at for `settings` on a screen whose usable area
// (without the desktop's panels) is `usableWidth` x `usableHeight`: --scale
// N at the largest factor up to N that fits (`note` says why when smaller),
// else the size kept, else 800 x 600, never larger than the usable area. A
// usable area of 0 x 0 is unknown: nothing is cut.
SDL_Point openingSize(const WindowSettings& settings, int usableWidth, int usableHeight,
                      std::string& note);

// The one window: "Vendra", a client area of 800 x 600 times the scale (or
// the size kept), centred, resizable and maximisable, the picture filling
// it as fullscreen does; the program's own icon; or the whole screen.
class GameWindow : public play::Screen {
 public:
  // Needs SDL's video started. The window is made hidden: show() puts it on
  // the screen. Throws StartError when there is no window.
  explicit GameWindow(const WindowSettings& settings = {});
  ~GameWindow() override;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  SDL_Window* handle() const { return window_; }

  // Where the picture lies in the window now.
  const PictureView& view() const { return view_; }

  // Readies the window's surface for the first picture: made, its memory
  // touched and the bars painted, so that the first present costs no more
  // than the others. Also while the window is hidden.
  void prepare();
  // Puts the window on the screen.
  void show();
  // Copies the 800 x 600 picture to the window, scaled by the view.
  void present(const gfx::Bitmap& picture);
  void show(const gfx::Bitmap& picture) override { present(picture); }
  // Shows the last picture again after the desktop uncovered the window.
  void refresh();
  // The window changed its size: the view follows, the bars are repainted.
  void resized();
  // Between the desktop's whole screen (no change of video mode) and the
  // window.
  void toggleFullscreen();
  void setFullscreen(bool fullscreen);
  bool fullscreen() const;
  void setScaleMode(ScaleMode mode);
  // The window's size on the screen (not fullscreen), to keep.
  SDL_Point windowedSize() const;

 private:
  void paintBars(SDL_Surface* target);
  // A picture could not be shown: said once on stderr, then retried quietly
  // with every tick.
  void cannotShow();
  // The window's pixels to draw on, and sending them (all when `rect` is
  // null) to the screen.
  SDL_Surface* surface();
  void update(const SDL_Rect* rect);

  SDL_Window* window_ = nullptr;
  ScaleMode scaleMode_ = ScaleMode::fit;
  SharpScaler sharpScaler_;
  PictureView view_;
  bool presented_ = false;
  bool barsPainted_ = false;  // on the surface
  bool barsShown_ = false;    // sent to the display
  bool cannotShowReported_ = false;
};

class RecordingFile;

// Plays in the window until the game ends: one tick every 15 ms from
// `firstTick`, the events in between, what comes out of each tick `play`'s
// to assemble (its screen is the window). Errors the game raises are the
// session's affair (main shows them in a box).
// - A plain game ends when it closes (Exit, the close box). Returns 0.
// - With `recording` (also one of play's ports), a write error is shown
//   once and play goes on unrecorded; at the end the file is finished
//   (written, synced, renamed). Returns 0, or 1 when the file could not be
//   finished.
// - A session that replays takes no keyboard or mouse input: Escape or the
//   close box end the program (a game watched from the board's panels:
//   Escape goes back to a fresh game, see play::Menus::watch), F11 and Alt+Enter switch fullscreen.
//   The end, or the first checksum that differs, is written over the last picture and on stderr,
//   and the window stays until Escape or the close box. Returns 0, 4 when the replay parted ways
//   with the game, or 2 when the file turned out to break the format's rules part way.
// - M turns sound off and on.
// - Keys, the pointer and the pads go through `menus` (Escape, P, a pad's
//   Start and the focus lost open the pause menu), F11 and M stay the
//   window's; M's choice and the window's size are kept in the settings.
// `look`, when given, runs at every look of the loop (the board's answers
// taken in); when it says so, a picture that no tick redraws is drawn again.
int playInWindow(play::Play& play, play::Menus& menus, GameWindow& window,
                 TickClock::time_point firstTick, RecordingFile* recording = nullptr,
                 const std::function<bool()>& look = {});

}  // namespace vendra::host
