// The names of the game's events, as the runners print them.
#include "game/events.h"

namespace vendra {

std::string_view eventName(GameEventKind kind) {
  static constexpr std::array<std::string_view, kGameEventKinds> kNames = {
      "shot_fired",         "bomb_dropped",    "bomb_exploded", "gun_destroyed",
      "oil_tank_destroyed", "crate_destroyed", "shell_fired",   "plane_hit",
      "plane_crashed",      "level_begun",     "game_over",     "button_pressed",
  };
  const auto index = static_cast<std::size_t>(kind);
  return index < kNames.size() ? kNames[index] : "unknown";
}

}  // namespace vendra
