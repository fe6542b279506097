// How the window's sound starts: --mute and --volume N.
#pragma once

namespace vendra::host {

inline constexpr int kMaxVolume = 100;

struct SoundSettings {
  bool muted = false;       // M turns it on
  int volume = kMaxVolume;  // 0 to 100
};

}  // namespace vendra::host
