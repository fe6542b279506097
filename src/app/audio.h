// The window's sound: the effects read from Data/ with SDL's WAV reader, an
// SDL audio device whose callback runs the mixer, and the window's speaker
// (play/ports.h), which plays there what Play decided.
#pragma once

#include <SDL2/SDL_audio.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/sound_settings.h"
#include "play/ports.h"
#include "sound/cues.h"
#include "sound/mixer.h"

namespace vendra::host {

// Every sound of the game from `folder`, each checked: a 16-bit mono PCM WAV
// file at 48 kHz. A file missing or not so is told through `warn` (one line
// each) and left empty, so that it stays silent.
sound::SoundBank loadSounds(const std::filesystem::path& folder,
                            const std::function<void(const std::string&)>& warn);

// The sounds read ahead of the device (SDL's WAV reader needs no audio
// started), with what loadSounds said of them, to be told when the audio
// starts: the window reads them on the thread that loads the pictures.
struct ReadSounds {
  sound::SoundBank bank;
  std::vector<std::string> told;
};
ReadSounds readSounds(const std::filesystem::path& folder);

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

// The speaker of the window's game. Without a device (none, or none opens)
// the game plays silently: one line on stderr says so.
class GameSound : public play::Speaker {
 public:
  // Starts SDL's audio, loads the sounds from `dataFolder` and opens the
  // device.
  GameSound(const std::filesystem::path& dataFolder, const SoundSettings& settings);
  // The same with the sounds read already; what was said of them is told
  // once the audio has started (not at all when it cannot start).
  GameSound(ReadSounds sounds, const SoundSettings& settings);
  ~GameSound() override;
  GameSound(const GameSound&) = delete;
  GameSound& operator=(const GameSound&) = delete;

  bool heard() const override { return device_ != nullptr; }
  // The device's mixer, for its figures; null without a device.
  const sound::Mixer* mixer() const { return device_ ? &device_->mixer() : nullptr; }

  void cue(const sound::Cue& cue) override;
  void engine(const std::optional<sound::EngineCue>& engine) override;
  void setMuted(bool muted) override;
  // 0 to 100, as --volume takes it.
  void setVolume(int volume);

 private:
  std::unique_ptr<AudioDevice> device_;
};

}  // namespace vendra::host
