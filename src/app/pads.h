// The game controllers plugged into the desktop, through SDL's game
// controller API, read as the pads the controls' one mapping takes.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <filesystem>
#include <span>
#include <vector>

#include "session/controls.h"

namespace vendra::host {

// The player's own controller mappings, in SDL's gamecontrollerdb.txt
// format: in the game's folder of SDL's preferences
// (~/.local/share/vendra/ on Linux). SDL itself also reads the file that
// SDL_GAMECONTROLLERCONFIG_FILE names, once it has passed the same checks.
inline constexpr const char* kPadMappingsFile = "gamecontrollerdb.txt";
// A mappings file larger than this, or one that is no plain file, is not read (the whole community
// database is well under a megabyte).
inline constexpr std::uintmax_t kMaxPadMappingsSize = 8u << 20;

// Every controller SDL knows how to map, opened as it is plugged in and
// closed as it goes, while the game runs.
class Pads {
 public:
  // Starts SDL's game controller part with its own mappings and the
  // player's file in `mappingsFolder` (SDL's preference folder when empty).
  // Without it (no joystick support) there are simply no pads.
  explicit Pads(const std::filesystem::path& mappingsFolder = {});
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;

  // Takes a controller's event: a pad came or went, a button or stick
  // moved. True when it was one, and states() may have changed.
  bool handle(const SDL_Event& event);
  // Every open pad as it stands now.
  std::span<const PadState> states();
  std::size_t count() const { return open_.size(); }

 private:
  void open(int deviceIndex);
  void close(SDL_JoystickID instance);

  bool started_ = false;
  std::vector<SDL_GameController*> open_;
  std::vector<PadState> states_;
};

}  // namespace vendra::host
