// What `Play` needs of the platform, as a few ports: a screen that shows the
// finished picture, a speaker that plays the cues and the engine, and a
// store for kept games (keep/store.h). Each front end fills them (the
// window: SDL's surface, SDL's audio, a folder behind a write-behind queue;
// the page: the canvas, Web Audio, IndexedDB); the tests and vendra-sim use
// the null ones (play/null_ports.h). Adding an output touches `Play` and at
// most one method of one port per platform.
//
// Room is left for the ports still to come, each added here the same way:
// the settings (kept beside the games: a store of named values) and the
// board's client (sending a kept game, fetching the boards).
#pragma once

#include <optional>
#include <string_view>

#include "gfx/bitmap.h"
#include "keep/store.h"
#include "sound/cues.h"

namespace vendra::play {

// Shows the finished 800 x 600 picture: the game's own, or a copy with
// every layer written over it. The picture is valid only during the call.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void show(const gfx::Bitmap& picture) = 0;
};

// Plays what the sound table decided. Cosmetic only: nothing comes back.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // One sound to start now (its delay after now).
  virtual void cue(const sound::Cue& cue) = 0;
  // The engine's loop after each tick: its rate and gain, or nothing (off).
  virtual void engine(const std::optional<sound::EngineCue>& engine) = 0;
  // Sound off or on (M).
  virtual void setMuted(bool muted) = 0;
  // Whether there is anything to hear with: without a device the notice of
  // M says so.
  virtual bool heard() const = 0;
};

// The text of a recording asked for on the command line, as it is made
// after every tick (the window's --record file).
class RecordingOut {
 public:
  virtual ~RecordingOut() = default;
  virtual void append(std::string_view text) = 0;
};

using keep::KeptStore;

// The ports a `Play` is given. The screen and the speaker are always there
// (null ones where nothing shows or sounds); the store only where games are
// kept, the recording only where one was asked for.
struct Ports {
  Screen& screen;
  Speaker& speaker;
  KeptStore* store = nullptr;
  RecordingOut* recording = nullptr;
};

}  // namespace vendra::play
