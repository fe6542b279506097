// The window's sound: SDL's WAV reader and audio device, the mixer in its
// callback, and the speaker over them.
#include "app/audio.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "app/errors.h"

namespace vendra::host {

namespace {

// No sound file of the game comes near this; a larger one is refused
// before it is read.
constexpr std::uintmax_t kMaxSoundFileSize = 8u << 20;

void tell(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kTitle, message.c_str());
  std::fflush(stderr);
}

// The samples of one file, or why not.
std::vector<float> loadSound(const std::filesystem::path& file, std::string& problem) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error) {
    problem = error.message();
    return {};
  }
  // A FIFO or a device (/dev/zero) would be read for ever.
  if (!std::filesystem::is_regular_file(status)) {
    problem = "not a file";
    return {};
  }
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    problem = error.message();
    return {};
  }
  if (size > kMaxSoundFileSize) {
    problem = "larger than a sound file may be";
    return {};
  }
  SDL_AudioSpec format{};
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &format, &bytes, &length)) {
    problem = SDL_GetError();
    return {};
  }
  std::vector<float> samples;
  if (format.freq != sound::kSampleRate || format.channels != 1 || format.format != AUDIO_S16LSB) {
    problem = "not 16-bit mono PCM at 48 kHz";
  } else {
    samples.resize(length / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      const auto value = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
      samples[i] = static_cast<float>(value) / 32768.0f;
    }
  }
  SDL_FreeWAV(bytes);
  return samples;
}

// ALSA writes its own complaints on stderr when it finds no sound card,
// eight lines of them; the game says why in one line of its own instead.
// Kept for that: on a machine without a sound card, SDL_AUDIODRIVER=alsa,
// the window's start writes 1 line on stderr with it and 9 without.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
  // Only a library SDL has already loaded: nothing new is loaded here.
  void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler")))
    set(ignoreAlsaMessage);
  dlclose(library);
}

}  // namespace

sound::SoundBank loadSounds(const std::filesystem::path& folder,
                            const std::function<void(const std::string&)>& warn) {
  sound::SoundBank bank;
  std::vector<std::string> problems;
  std::size_t missing = 0;
  for (const sound::Sound sound : sound::kAllSounds) {
    const std::filesystem::path file = folder / (std::string(sound::soundName(sound)) + ".wav");
    std::string problem;
    std::vector<float> samples = loadSound(file, problem);
    if (problem.empty() && samples.empty()) problem = "no samples";
    if (!problem.empty()) {
      std::error_code error;
      if (!std::filesystem::exists(file, error)) ++missing;
      problems.push_back("'" + file.string() + "': " + problem + "; that sound stays silent");
    }
    bank[static_cast<std::size_t>(sound)] = std::move(samples);
  }
  // A folder of pictures alone (--data) is told once, not file by file.
  if (missing == sound::kSoundCount)
    warn("no sound files in '" + folder.string() + "'; the game plays silently");
  else
    for (const std::string& problem : problems) warn(problem);
  return bank;
}

ReadSounds readSounds(const std::filesystem::path& folder) {
  ReadSounds read;
  read.bank = loadSounds(folder, [&read](const std::string& line) { read.told.push_back(line); });
  return read;
}

float volumeGain(int volume) {
  const float share = static_cast<float>(std::clamp(volume, 0, kMaxVolume)) / kMaxVolume;
  return share * share;
}

AudioDevice::AudioDevice(sound::SoundBank bank, const SoundSettings& settings)
    : mixer_(std::move(bank), settings.muted, volumeGain(settings.volume)) {}

std::unique_ptr<AudioDevice> AudioDevice::open(sound::SoundBank bank, const SoundSettings& settings,
                                               std::string& problem) {
  std::unique_ptr<AudioDevice> device(new AudioDevice(std::move(bank), settings));
  SDL_AudioSpec wanted{};
  wanted.freq = sound::kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kFramesPerBuffer;
  wanted.callback = fill;
  wanted.userdata = &device->mixer_;
  // No changes allowed: whatever the device wants, SDL converts to it, and
  // the callback always gets this.
  SDL_AudioSpec obtained{};
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device->device_ == 0) {
    problem = SDL_GetError();
    return nullptr;
  }
  SDL_PauseAudioDevice(device->device_, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // its thread ends before the mixer goes
}

void AudioDevice::fill(void* self, Uint8* stream, int length) {
  static_cast<sound::Mixer*>(self)->render(reinterpret_cast<float*>(stream),
                                           length / static_cast<int>(2 * sizeof(float)));
}

GameSound::GameSound(const std::filesystem::path& dataFolder, const SoundSettings& settings)
    : GameSound(readSounds(dataFolder), settings) {}

GameSound::GameSound(ReadSounds sounds, const SoundSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    tell(std::string("no sound (") + SDL_GetError() + "); the game plays silently");
    return;
  }
  quietenAlsa();
  for (const std::string& line : sounds.told) tell(line);
  std::string problem;
  device_ = AudioDevice::open(std::move(sounds.bank), settings, problem);
  if (!device_) {
    tell("no sound (" + problem + "); the game plays silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

GameSound::~GameSound() {
  if (!device_) return;
  device_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void GameSound::cue(const sound::Cue& cue) {
  if (device_) device_->mixer().play(cue);
}

void GameSound::engine(const std::optional<sound::EngineCue>& engine) {
  if (device_) device_->mixer().engine(engine);
}

void GameSound::setMuted(bool muted) {
  if (device_) device_->mixer().setMuted(muted);
}

void GameSound::setVolume(int volume) {
  if (device_) device_->mixer().setVolume(volumeGain(volume));
}

}  // namespace vendra::host
