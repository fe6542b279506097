// Every picture of a busy stretch of the game, tick by tick, against the
// pictures the game drew before any of the drawing was made faster: the
// menu, the busy level-6 scene of the benchmarks (five guns, thirty shots, a
// falling bomb, a smoking plane), steady flight, a turn, a crash, the
// game-over screen, and back through the menu and a level's intro to play,
// with pixels written into BackBuffer from outside between some ticks. Each tick's BackBuffer and
// the two turned sprites are compared by a hash of their pixels (tests/frames/busy_level6.txt), so
// a faster background (restored only where pictures covered it), a turned sprite kept from the tick
// before or a fill that skips work cannot change one pixel of one tick unseen.
//
// The file was written by this test with VENDRA_WRITE_FRAMES=1 in the
// environment, by the game as it drew before; write it again only for a
// change that is meant to change the pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../bench/busy_scene.h"
#include "game/game.h"
#include "support/test_support.h"

namespace vendra {
namespace {

const std::string kFramesFile = VENDRA_SOURCE_DIR "/tests/frames/busy_level6.txt";

// FNV-1a over the pixels and the size.
std::uint64_t hashOf(const gfx::Bitmap& b) {
  std::uint64_t h = 14695981039346656037u;
  const auto mix = [&h](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xff;
      h *= 1099511628211u;
    }
  };
  mix(static_cast<std::uint32_t>(b.width()));
  mix(static_cast<std::uint32_t>(b.height()));
  for (const gfx::Colour c : b.pixels()) mix(c);
  return h;
}

// One line per tick: its number, the screen it ran, and the three hashes.
std::vector<std::string> playedFrames() {
  auto game = testing::startedGame(42, true);
  Game& g = *game;
  std::vector<std::string> lines;
  const auto tick = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::int32_t screen = g.GameState;
      g.Timer1Timer();
      std::ostringstream line;
      line << lines.size() + 1 << " " << screen << " " << std::hex << hashOf(g.BackBuffer) << " "
           << hashOf(g.PlaneRotated) << " " << hashOf(g.BombRotated);
      lines.push_back(line.str());
    }
  };
  // The menu, the pointer over Start and off it again.
  tick(3);
  g.PaintBox1MouseMove(60, 560);
  tick(3);
  g.PaintBox1MouseMove(400, 300);
  tick(2);
  // Level 6, busy: the scene twice over, as the benchmark plays it.
  g.Level = 6;
  g.SetupLevel(6);
  for (int round = 0; round < 2; ++round) {
    bench::busyScene(g);
    tick(bench::kSceneTicks);
  }
  // Steady flight: no damage, no arrows, so the plane keeps its heading.
  bench::busyScene(g);
  g.Plane.Damage = 0;
  g.Plane.Heading = 0;
  tick(30);
  // A climbing turn, then straight again, then a dive into the ground.
  g.UpHeld = true;
  tick(20);
  g.UpHeld = false;
  tick(10);
  g.DownHeld = true;
  g.Plane.Speed = 6.5;
  for (int i = 0; i < 200 && g.GameState == gsPlaying; ++i) tick(1);
  g.DownHeld = false;
  // The game-over screen draws no background over the crash's picture.
  tick(5);
  // A click back to the menu, a start, the level's intro and play again,
  // with pixels written into BackBuffer between ticks from outside the
  // screens' own draws: the next background covers them all the same.
  g.PaintBox1Click();
  tick(3);
  g.BackBuffer.setPixel(790, 300, gfx::kWhite);
  g.PaintBox1MouseMove(60, 560);
  tick(1);
  g.PaintBox1Click();
  tick(2);
  g.FindSprite("BackBuffer")->fill(gfx::kWhite);
  tick(95);
  g.BackBuffer.setPixel(5, 300, gfx::kBlack);
  g.BackBuffer.row(450)[700] = gfx::kWhite;
  tick(10);
  return lines;
}

TEST(FramesTest, EveryTickDrawsThePicturesItDrewBefore) {
  const std::vector<std::string> played = playedFrames();
  ASSERT_GT(played.size(), 200u);
  if (std::getenv("VENDRA_WRITE_FRAMES") != nullptr) {
    std::ofstream out(kFramesFile);
    for (const std::string& line : played) out << line << "\n";
    ASSERT_TRUE(out.good()) << "cannot write " << kFramesFile;
    GTEST_SKIP() << "wrote " << kFramesFile;
  }
  std::ifstream in(kFramesFile);
  ASSERT_TRUE(in) << "cannot read " << kFramesFile;
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_EQ(played.size(), expected.size()) << "a different number of ticks";
  for (std::size_t i = 0; i < played.size(); ++i)
    ASSERT_EQ(played[i], expected[i]) << "tick " << i + 1 << " (tick, screen, BackBuffer, "
                                      << "Plane.Sprite, Bomb.Sprite hashes)";
}

}  // namespace
}  // namespace vendra
