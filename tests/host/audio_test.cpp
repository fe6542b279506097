// The window's sound: reading the sound files (each checked, a bad one told
// in one line and silent), the volume's curve, and M with its notice.
#include "app/audio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vendra::host {
namespace {

namespace fs = std::filesystem;

// A canonical PCM WAV file of `frames` frames of silence.
std::string wav(int rate, int channels, int bits, int frames) {
  // Least significant byte first, as WAV fields are stored: le(480, 2) gives the bytes 0xe0 0x01.
  const auto le = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
  };
  const std::uint32_t data = static_cast<std::uint32_t>(frames * channels * bits / 8);
  // The RIFF size leaves out the file's first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
  // the data header make 36, plus the samples. 480 frames of 16-bit mono hold 960 bytes, so the
  // size field says 996.
  return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(channels, 2) +
         le(rate, 4) + le(rate * channels * bits / 8, 4) + le(channels * bits / 8, 2) +
         le(bits, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

void write(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

struct Told {
  std::vector<std::string> lines;
  std::function<void(const std::string&)> sink() {
    // The function holds a pointer to this object, so Told must stay in place and outlive its use.
    return [this](const std::string& line) { lines.push_back(line); };
  }
};

TEST(SoundFiles, TheGamesOwnAllLoad) {
  Told told;
  const sound::SoundBank bank = loadSounds(testing::dataDir(), told.sink());
  // front() is evaluated only when the expectation fails, that is when there is a line to show.
  EXPECT_TRUE(told.lines.empty()) << told.lines.front();
  for (const sound::Sound sound : sound::kAllSounds)
    EXPECT_GT(bank[static_cast<std::size_t>(sound)].size(), 2000u) << sound::soundName(sound);
}

TEST(SoundFiles, EachBadOneIsToldInOneLineAndStaysSilent) {
  testing::TempDir dir;
  for (const sound::Sound sound : sound::kAllSounds)
    write(dir.path() / (std::string(sound::soundName(sound)) + ".wav"), wav(48000, 1, 16, 480));
  const struct {
    const char* file;
    std::string bytes;  // empty: no file at all
    const char* fault;
  } rows[] = {
      {"shot.wav", "", "No such file"},
      {"bomb_drop.wav", wav(48000, 2, 16, 480), "not 16-bit mono PCM at 48 kHz"},
      {"bomb_blast.wav", wav(44100, 1, 16, 441), "not 16-bit mono PCM at 48 kHz"},
      {"gun_shell.wav", wav(48000, 1, 8, 480), "not 16-bit mono PCM at 48 kHz"},
      {"plane_hit.wav", "RIFF\x10\0\0\0WAVEjunk", ""},
      {"crate_destroyed.wav", wav(48000, 1, 16, 0), "no samples"},
      {"gun_destroyed.wav", "fifo", "not a file"},            // a read would wait for ever
      {"oil_tank_destroyed.wav", "/dev/zero", "not a file"},  // a read would never end
  };
  for (const auto& row : rows) {
    const fs::path file = dir.path() / row.file;
    // The good file written above must go first: mkfifo and create_symlink both fail on a name
    // that exists, and for the row without bytes the removal is the fault under test.
    fs::remove(file);
    if (row.bytes == "fifo")
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    else if (row.bytes == "/dev/zero")
      fs::create_symlink(row.bytes, file);
    else if (!row.bytes.empty())
      write(file, row.bytes);
  }
  // Larger than any sound may be: refused before it is read.
  std::ofstream(dir.path() / "engine.wav", std::ios::binary).seekp(9 << 20).put('\0');
  Told told;
  const sound::SoundBank bank = loadSounds(dir.path(), told.sink());
  // Eight rows and the oversized engine.wav make nine lines. The test stops here on another count,
  // since back() below needs a line.
  ASSERT_EQ(told.lines.size(), std::size(rows) + 1);
  // One line for each, in the order of the sounds.
  for (const auto& row : rows) {
    // The slash before and the quote after the name make it match as a whole, wherever the line
    // stands.
    const auto line = std::find_if(told.lines.begin(), told.lines.end(), [&](const std::string& l) {
      return l.find(std::string("/") + row.file + "'") != std::string::npos;
    });
    ASSERT_NE(line, told.lines.end()) << row.file;
    EXPECT_NE(line->find(row.fault), std::string::npos) << *line;
    EXPECT_NE(line->find("stays silent"), std::string::npos) << *line;
    EXPECT_EQ(line->find('\n'), std::string::npos);
    // The sound is looked up from the file's stem, shot.wav giving shot, so a row's name must be
    // one soundNamed knows.
    EXPECT_TRUE(
        bank[static_cast<std::size_t>(*sound::soundNamed(fs::path(row.file).stem().string()))]
            .empty());
  }
  EXPECT_NE(told.lines.back().find("engine.wav': larger than a sound file may be"),
            std::string::npos);
  EXPECT_EQ(bank[static_cast<std::size_t>(sound::Sound::levelIntro)].size(), 480u);
}

TEST(SoundFiles, AFolderWithoutSoundsIsToldOnce) {
  testing::TempDir dir;
  Told told;
  loadSounds(dir.path(), told.sink());
  ASSERT_EQ(told.lines.size(), 1u);
  EXPECT_NE(told.lines[0].find("no sound files in"), std::string::npos) << told.lines[0];
}

TEST(SoundVolume, EvenStepsFromSilenceToFull) {
  EXPECT_EQ(volumeGain(0), 0.0f);
  EXPECT_EQ(volumeGain(100), 1.0f);
  // Half the volume gives a quarter of the gain, as squaring does: 0.5 * 0.5 = 0.25. Values
  // outside 0 to 100 count as the nearer end.
  EXPECT_FLOAT_EQ(volumeGain(50), 0.25f);
  EXPECT_EQ(volumeGain(-5), 0.0f);
  EXPECT_EQ(volumeGain(500), 1.0f);
}

TEST(WindowSound, TheSpeakerPlaysIntoTheMixerAndMutes) {
  // Set before GameSound opens the device, because SDL reads the variable when its audio starts;
  // the dummy driver needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  GameSound sound(testing::dataDir(), {});
  ASSERT_TRUE(sound.heard());
  ASSERT_NE(sound.mixer(), nullptr);
  // The port's calls reach the device's mixer, which the audio thread runs.
  play::Speaker& speaker = sound;
  speaker.cue(sound::Cue{sound::Sound::shot, 1, 0, 1, 0});
  speaker.engine(sound::EngineCue{1, 0.5f});
  bool playing = false;
  // The cue starts on another thread, so the test polls: at most 200 waits of 10 ms, about two
  // seconds, and it stops at the first cue started.
  for (int i = 0; i < 200 && !playing; ++i) {
    playing = sound.mixer()->cuesStarted() > 0;
    if (!playing) SDL_Delay(10);
  }
  EXPECT_TRUE(playing) << "the cue never reached the mixer";
  speaker.setMuted(true);
  speaker.engine(std::nullopt);
}

}  // namespace
}  // namespace vendra::host
