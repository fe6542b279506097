// The window's sound: the effects read from Data/ with SDL's WAV reader, an
// SDL audio device whose callback runs the mixer, and what the window does
// with it: the cues of every tick, the engine, and M, which turns sound off
// and on with a short notice over the picture.
#pragma once

#include <SDL2/SDL_audio.h>
#include <SDL2/SDL_events.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sound_settings.h"
#include "gfx/bitmap.h"
#include "session/schedule.h"
#include "session/session.h"
#include "sound/cues.h"
#include "sound/mixer.h"

namespace vendra::host {

// Every sound of the game from `folder`, each checked: a 16-bit mono PCM WAV
// file at 48 kHz. A file missing or not so is told through `warn` (one line
// each) and left empty, so that it stays silent.
sound::SoundBank loadSounds(const std::filesystem::path& folder,
                            const std::function<void(const std::string&)>& warn);

// The output: an SDL audio device at 48 kHz, stereo, 512 frames a buffer,
// filled by a mixer over `bank`. The sounds are loaded before it opens.
class AudioDevice {
 public:
  static constexpr int kFramesPerBuffer = 512;

  // Needs SDL's audio started. Nothing when no device opens; `problem`
  // then says why.
  static std::unique_ptr<AudioDevice> open(sound::SoundBank bank, const SoundSettings& settings,
                                           std::string& problem);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  sound::Mixer& mixer() { return mixer_; }

 private:
  AudioDevice(sound::SoundBank bank, const SoundSettings& settings);
  static void fill(void* self, Uint8* stream, int length);

  sound::Mixer mixer_;
  SDL_AudioDeviceID device_ = 0;
};

// The gain of a --volume: its square, so that the steps sound even (50 is
// about half as loud, not hardly softer).
float volumeGain(int volume);

// The sound of the window's game. Without a device (none, or none opens)
// the game plays silently: one line on stderr says so, and M still shows
// its notice.
class GameSound {
 public:
  // Starts SDL's audio, loads the sounds from `dataFolder` and opens the
  // device.
  GameSound(const std::filesystem::path& dataFolder, const SoundSettings& settings);
  ~GameSound();
  GameSound(const GameSound&) = delete;
  GameSound& operator=(const GameSound&) = delete;

  bool heard() const { return device_ != nullptr; }
  // The device's mixer, for its figures; null without a device.
  const sound::Mixer* mixer() const { return device_ ? &device_->mixer() : nullptr; }
  bool muted() const { return muted_; }

  // After every tick: its events become cues, and the engine follows the
  // game.
  void ticked(const Session& session);
  // M, pressed or released: the window's own key, never the game's. A press
  // turns sound off or on and shows the notice. True when the event was M's.
  bool takeKey(const SDL_Event& event);
  // What to show for `picture`: itself, or while the notice lasts a copy
  // with the notice over it.
  const gfx::Bitmap& overPicture(const gfx::Bitmap& picture);
  // How long the window may wait for events, `milliseconds` or less, so
  // that the notice goes on time (-1: for ever).
  int waitLimit(int milliseconds) const;
  // True once when the notice has run out and the picture must be shown
  // again without it (when no tick has done so).
  bool noticeRanOut();

 private:
  std::unique_ptr<AudioDevice> device_;
  sound::CueMaker cueMaker_;
  std::vector<sound::Cue> cues_;
  bool muted_ = false;
  std::optional<TickClock::time_point> noticeEnds_;
  gfx::Bitmap noticed_;  // the last picture with the notice
};

}  // namespace vendra::host
