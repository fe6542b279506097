// The game's sound effects: one per thing a player hears, each a WAV file of
// the same name in Data/ (made by tools/sound/generate.py).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vendra::sound {

enum class Sound : std::uint8_t {
  shot,
  bombDrop,
  bombBlast,
  gunDestroyed,
  oilTankDestroyed,
  crateDestroyed,
  gunShell,
  planeHit,
  planeCrash,
  levelIntro,
  gameOver,
  menuPress,
  engine,  // a seamless loop, played while the plane flies
};
inline constexpr std::size_t kSoundCount = 13;

// Every sound file is 16-bit mono PCM at this rate; the mixer runs at it too.
inline constexpr int kSampleRate = 48000;

// "shot", "bomb_drop", ...: the file's name without ".wav", also the name the
// page's script is told.
std::string_view soundName(Sound sound);
std::optional<Sound> soundNamed(std::string_view name);

inline constexpr std::array<Sound, kSoundCount> kAllSounds = {
    Sound::shot,         Sound::bombDrop,         Sound::bombBlast,
    Sound::gunDestroyed, Sound::oilTankDestroyed, Sound::crateDestroyed,
    Sound::gunShell,     Sound::planeHit,         Sound::planeCrash,
    Sound::levelIntro,   Sound::gameOver,         Sound::menuPress,
    Sound::engine};

}  // namespace vendra::sound
