// The desktop's pads end to end through SDL's virtual game controllers: SDL's
// events, the pads opened and closed as they come and go, the one mapping
// and the game's usual calls.
#include "app/pads.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/world.h"
#include "session/controls.h"
#include "session/session.h"
#include "support/test_support.h"

namespace vendra::host {
namespace {

class VirtualPads : public ::testing::Test {
 protected:
  void SetUp() override {
    pads.emplace(folder.path());
    pump();
  }
  void TearDown() override {
    while (!sticks.empty()) unplug(0);
    pads.reset();
  }

  // Plugs in a controller SDL maps as its own; returns its number here.
  int plugIn() {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    sticks.push_back(SDL_JoystickOpen(index));
    pump();
    return static_cast<int>(sticks.size()) - 1;
  }
  // Device numbers shift as pads go; the instance stays.
  void unplug(int pad) {
    SDL_Joystick* stick = sticks[static_cast<std::size_t>(pad)];
    const SDL_JoystickID instance = SDL_JoystickInstanceID(stick);
    SDL_JoystickClose(stick);
    sticks.erase(sticks.begin() + pad);
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
      if (SDL_JoystickGetDeviceInstanceID(index) == instance) SDL_JoystickDetachVirtual(index);
    pump();
  }
  void button(int pad, SDL_GameControllerButton which, bool down) {
    SDL_JoystickSetVirtualButton(sticks[static_cast<std::size_t>(pad)], which, down ? 1 : 0);
    pump();
  }
  void axis(int pad, SDL_GameControllerAxis which, Sint16 value) {
    SDL_JoystickSetVirtualAxis(sticks[static_cast<std::size_t>(pad)], which, value);
    pump();
  }
  // The window's loop: every controller event to the pads, then the mapping.
  void pump() {
    SDL_JoystickUpdate();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
      if (pads->handle(event)) controls.pads(pads->states());
  }

  testing::TempDir folder;
  std::optional<Pads> pads;
  std::vector<SDL_Joystick*> sticks;
  Session session{testing::startedGame()};
  Controls controls{session, {}};
  Game& game = session.game();
};

TEST_F(VirtualPads, PlayAGameFromTheMenuWithAPad) {
  const int pad = plugIn();
  ASSERT_EQ(pads->count(), 1u);
  button(pad, SDL_CONTROLLER_BUTTON_A, true);  // Start on the menu
  button(pad, SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(game.GameState, gsLevelIntro);
  game.GameState = gsPlaying;
  const int score = game.Score;
  button(pad, SDL_CONTROLLER_BUTTON_A, true);  // fire
  EXPECT_EQ(game.Score, score - 1);
  button(pad, SDL_CONTROLLER_BUTTON_A, false);
  button(pad, SDL_CONTROLLER_BUTTON_X, true);  // the bomb
  EXPECT_EQ(game.Bomb.State, 1);
  button(pad, SDL_CONTROLLER_BUTTON_X, false);
  button(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_TRUE(game.UpHeld);
  button(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_FALSE(game.UpHeld);
  // The stick, past its dead zone and back.
  axis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_TRUE(game.RightHeld);
  axis(pad, SDL_CONTROLLER_AXIS_LEFTX, 5000);
  EXPECT_FALSE(game.RightHeld);
  button(pad, SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(session.paused());
  button(pad, SDL_CONTROLLER_BUTTON_START, false);
  button(pad, SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_FALSE(session.paused());
}

TEST_F(VirtualPads, PadsComeAndGoWhileTheGameRuns) {
  game.GameState = gsPlaying;
  const int first = plugIn();
  const int second = plugIn();
  ASSERT_EQ(pads->count(), 2u);
  // Both press the bomb, as one pad seen twice would: one press.
  button(first, SDL_CONTROLLER_BUTTON_B, true);
  button(second, SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(game.Score, -5);
  // One is unplugged while the other holds Left.
  button(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  unplug(first);
  EXPECT_EQ(pads->count(), 1u);
  EXPECT_TRUE(game.LeftHeld);
  unplug(0);
  EXPECT_EQ(pads->count(), 0u);
  EXPECT_FALSE(game.LeftHeld) << "a pad that goes lets go of what it held";
  const int again = plugIn();
  EXPECT_EQ(pads->count(), 1u);
  button(again, SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_EQ(game.Score, -10);
}

TEST(PadMappingsFile, APlayersFileIsReadAndABadOneIsNoHarm) {
  testing::TempDir folder;
  // A controller of the player's own, by a GUID SDL does not know.
  const char* guid = "03000000de2800000011000001000000";
  std::ofstream(folder.path() / kPadMappingsFile)
      << "# the player's pads\n"
      << guid << ",Player's Pad,a:b0,b:b1,x:b2,y:b3,start:b7,leftx:a0,lefty:a1,platform:Linux,\n"
      << "nonsense line\n";
  {
    const Pads pads(folder.path());
    const std::unique_ptr<char, decltype(&SDL_free)> mapping(
        SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid)), &SDL_free);
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping.get()).find("Player's Pad"), std::string::npos);
  }
  std::ofstream(folder.path() / kPadMappingsFile) << std::string(1000, '\xff');
  const Pads pads(folder.path());
  EXPECT_EQ(pads.count(), 0u);
}

// The file SDL_GAMECONTROLLERCONFIG_FILE names is checked as the player's
// own is, before SDL reads it whole: one line for one it cannot use, and the
// memory of a file never read.
TEST(PadMappingsFile, TheFileSdlIsToldOfIsCheckedFirst) {
  testing::TempDir folder;
  const char* guid = "03000000de2800000012000001000000";
  const std::filesystem::path good = folder.path() / "good.txt";
  std::ofstream(good) << guid << ",Named Pad,a:b0,b:b1,platform:Linux,\n";
  const std::filesystem::path huge = folder.path() / "huge.txt";
  std::ofstream(huge).close();
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);  // sparse: no disk taken
  const std::filesystem::path fifo = folder.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path empty = folder.path() / "empty.txt";
  std::ofstream(empty).close();
  std::ofstream(folder.path() / kPadMappingsFile).close();  // the player's, empty
  struct Case {
    std::filesystem::path file;
    const char* said;  // the end of the one line on stderr; none when empty
    bool read;
  };
  const Case cases[] = {
      {good, "", true},
      {huge, "huge.txt' is not read: larger than 8 MiB\n", false},
      {fifo, "fifo' is not read: not a file\n", false},
      {empty, "", false},
      {folder.path() / "none", "none' is not read: No such file or directory\n", false},
  };
  for (const Case& c : cases) {
    ::setenv("SDL_GAMECONTROLLERCONFIG_FILE", c.file.c_str(), 1);
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    ::testing::internal::CaptureStderr();
    bool read = false;
    {
      const Pads pads(folder.path());
      const std::unique_ptr<char, decltype(&SDL_free)> mapping(
          SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid)), &SDL_free);
      read = mapping != nullptr;
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_EQ(read, c.read) << c.file;
    if (*c.said) {
      EXPECT_TRUE(said.ends_with(c.said)) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    } else {
      EXPECT_EQ(said, "") << c.file;
    }
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << c.file << ": KiB more";
  }
  ::unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
}

}  // namespace
}  // namespace vendra::host
