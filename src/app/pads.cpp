// The desktop's game controllers as pads (see pads.h).
#include "app/pads.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/errors.h"
#include "app/kept_games.h"

namespace vendra::host {

namespace {

// The most controllers opened at once; more are left alone.
constexpr std::size_t kMaxPads = 16;

// SDL's buttons for each of the mapping's.
constexpr struct {
  SDL_GameControllerButton sdl;
  PadButton pad;
} kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::a},
    {SDL_CONTROLLER_BUTTON_B, PadButton::b},
    {SDL_CONTROLLER_BUTTON_X, PadButton::x},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::y},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::up},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::left},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::right},
};

float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  return static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
}

// The folder SDL's own preference folder would be, found without making it
// (SDL_GetPrefPath makes the folder, private to the player, as it asks).
std::filesystem::path preferenceFolder() {
  return gameDataFolder().value_or(std::filesystem::path());
}

// Why SDL is not to read a mappings file, or nothing: SDL reads one whole,
// so a file larger than a mappings file may be is refused before SDL sees
// it, and so is one that is no plain file (a FIFO would wait for ever).
// An empty one adds nothing and is not read either.
std::optional<std::string> mappingsProblem(const std::filesystem::path& file, bool& empty) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error) return error.message();
  if (!std::filesystem::is_regular_file(status)) return "not a file";
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return error.message();
  if (size > kMaxPadMappingsSize) return "larger than 8 MiB";
  empty = size == 0;
  return std::nullopt;
}

void refuse(const std::string& what, const std::string& problem) {
  std::fprintf(stderr, "%s: %s is not read: %s\n", kTitle, what.c_str(), problem.c_str());
}

// The player's mappings, when there is such a file; one it cannot use is
// said once on stderr, and the pads work with SDL's own mappings.
void addPlayersMappings(std::filesystem::path folder) {
  if (folder.empty()) folder = preferenceFolder();
  if (folder.empty()) return;
  const std::filesystem::path file = folder / kPadMappingsFile;
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return;
  bool empty = false;
  if (const auto problem = mappingsProblem(file, empty)) return refuse(file.string(), *problem);
  if (!empty && SDL_GameControllerAddMappingsFromFile(file.string().c_str()) < 0)
    refuse(file.string(), SDL_GetError());
}

// The file SDL_GAMECONTROLLERCONFIG_FILE names, which SDL reads as its game
// controller part starts: checked as the player's own file is first, and
// kept from SDL when it cannot be used.
// True when it is kept from SDL.
bool keepNamedMappingsFromSdl() {
  const char* named = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
  if (!named || !*named) return false;
  bool empty = false;
  const std::optional<std::string> problem = mappingsProblem(named, empty);
  if (!problem && !empty) return false;
  if (problem)
    refuse(std::string(SDL_HINT_GAMECONTROLLERCONFIG_FILE) + " '" + named + "'", *problem);
  return SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
}

}  // namespace

Pads::Pads(const std::filesystem::path& mappingsFolder) {
  const bool keptFromSdl = keepNamedMappingsFromSdl();
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (keptFromSdl) SDL_ResetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
  if (!started_) return;
  addPlayersMappings(mappingsFolder);
  // The pads already plugged in come as "added" events, as new ones do.
}

Pads::~Pads() {
  for (SDL_GameController* pad : open_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Pads::open(int deviceIndex) {
  if (open_.size() >= kMaxPads) return;
  const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (SDL_GameController* pad : open_)
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instance) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) open_.push_back(pad);
}

void Pads::close(SDL_JoystickID instance) {
  const auto gone = std::find_if(open_.begin(), open_.end(), [instance](SDL_GameController* pad) {
    return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == instance;
  });
  if (gone == open_.end()) return;
  SDL_GameControllerClose(*gone);
  open_.erase(gone);
}

bool Pads::handle(const SDL_Event& event) {
  if (!started_) return false;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return true;
    default:
      return false;
  }
}

std::span<const PadState> Pads::states() {
  states_.clear();
  for (SDL_GameController* pad : open_) {
    PadState state;
    for (const auto& button : kButtons)
      if (SDL_GameControllerGetButton(pad, button.sdl) != 0) state.press(button.pad);
    state.stickX = stick(pad, SDL_CONTROLLER_AXIS_LEFTX);
    state.stickY = stick(pad, SDL_CONTROLLER_AXIS_LEFTY);
    states_.push_back(state);
  }
  return states_;
}

}  // namespace vendra::host
