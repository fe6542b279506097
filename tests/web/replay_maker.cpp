// Records the short game the page's replay tests play back: the menu, Start,
// the level's intro and a few seconds of play with the arrows, shots, the bomb
// and the pointer, through the same recorder as the window's.
//   vendra-web-replay DATA_DIR FILE
#include <cstdint>
#include <fstream>
#include <iostream>

#include "game/game.h"
#include "game/key_codes.h"
#include "pictures/picture_folder.h"
#include "replay/replay.h"

namespace {

enum class Call { ticks, keyDown, keyUp, move, click };
struct Step {
  Call call;
  int a = 0;  // the tick count, the key or x
  int b = 0;  // y
};

constexpr std::uint32_t kSeed = 21;
constexpr Step kSession[] = {
    {Call::ticks, 3},
    {Call::move, 60, 560},  // over Start
    {Call::ticks, 2},
    {Call::click},
    {Call::ticks, 95},  // the level's intro
    {Call::keyDown, vendra::kKeyUp},
    {Call::ticks, 12},
    {Call::keyUp, vendra::kKeyUp},
    {Call::keyDown, vendra::kKeySpace},
    {Call::ticks, 5},
    {Call::keyDown, vendra::kKeySpace},
    {Call::keyUp, vendra::kKeySpace},
    {Call::ticks, 20},
    {Call::keyDown, vendra::kKeyRight},
    {Call::ticks, 15},
    {Call::keyUp, vendra::kKeyRight},
    {Call::keyDown, vendra::kKeyCtrl},
    {Call::keyUp, vendra::kKeyCtrl},
    {Call::ticks, 30},
    {Call::keyDown, vendra::kKeyDown},
    {Call::ticks, 10},
    {Call::keyUp, vendra::kKeyDown},
    {Call::move, 400, 300},
    {Call::ticks, 40},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: vendra-web-replay DATA_DIR FILE\n";
    return 2;
  }
  try {
    vendra::Game game;
    game.FormCreate(kSeed, vendra::pictureFolder(argv[1]));
    vendra::replay::Recorder recorder(game, VENDRA_VERSION, kSeed);
    for (const Step& step : kSession) {
      switch (step.call) {
        case Call::ticks:
          for (int i = 0; i < step.a; ++i) recorder.Timer1Timer();
          break;
        case Call::keyDown:
          recorder.FormKeyDown(step.a);
          break;
        case Call::keyUp:
          recorder.FormKeyUp(step.a);
          break;
        case Call::move:
          recorder.PaintBox1MouseMove(step.a, step.b);
          break;
        case Call::click:
          recorder.PaintBox1Click();
          break;
      }
    }
    recorder.finish();
    std::ofstream out(argv[2], std::ios::binary);
    out << recorder.pending();
    out.close();
    if (!out) throw std::runtime_error(std::string(argv[2]) + ": cannot be written");
  } catch (const std::exception& e) {
    std::cerr << "vendra-web-replay: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
