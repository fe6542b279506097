// What is written over the game's picture: layers, composed by `Play` in one
// order over one copy of the picture, never into the game's own. Each says
// whether it has anything to show now, draws it, and says when it changes
// by itself (a notice that runs out), so that the front end wakes for it.
#pragma once

#include <cstdint>
#include <optional>

#include "gfx/bitmap.h"
#include "session/schedule.h"

namespace vendra {
class Session;
}

namespace vendra::play {

// What a layer draws from: the session (the game's state, pause, replay)
// and the time now.
struct LayerView {
  const Session& session;
  TickClock::time_point now;
};

// Where a layer lies, bottom first. The built-in layers keep the order the
// front ends have always drawn in.
enum class Tier : std::uint8_t {
  scene,   // part of the game's scene: the hit cue
  notice,  // the middle panels: paused, how a replay ended
  keep,    // the kept games' lines: the menu's best scores, the rank line
  menu,    // menus and settings panels
  banner,  // the short word at the top: M's "Sound off"
};

class Layer {
 public:
  virtual ~Layer() = default;
  // Whether it writes anything over the picture now.
  virtual bool shows(const LayerView& view) const = 0;
  // Writes over `picture`, a copy of the game's picture with the layers
  // below already on it. Called only when shows().
  virtual void draw(gfx::Bitmap& picture, const LayerView& view) const = 0;
  // When it next changes by itself, with no tick or command (a notice that
  // runs out); nothing when it does not.
  virtual std::optional<TickClock::time_point> changesAt() const { return std::nullopt; }
};

}  // namespace vendra::play
