// The names of the game's sound effects.
#include "sound/sounds.h"

namespace vendra::sound {

namespace {

// Indexed by Sound's value, so the order must match the enum's; a missing name would leave an
// empty one at the end.
constexpr std::array<std::string_view, kSoundCount> kNames = {
    "shot",          "bomb_drop",          "bomb_blast",
    "gun_destroyed", "oil_tank_destroyed", "crate_destroyed",
    "gun_shell",     "plane_hit",          "plane_crash",
    "level_intro",   "game_over",          "menu_press",
    "engine",
};

}  // namespace

std::string_view soundName(Sound sound) {
  const auto index = static_cast<std::size_t>(sound);
  // A value outside the enum, such as 13, must not index the table.
  return index < kNames.size() ? kNames[index] : "unknown";
}

std::optional<Sound> soundNamed(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Sound>(i);
  // Also the answer for "unknown", which is no table entry.
  return std::nullopt;
}

}  // namespace vendra::sound
