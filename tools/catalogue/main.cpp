// vendra-catalogue: the game's sprite catalogue as a small JSON file for the
// tools and tests written in Python, shell and JavaScript (the picture
// generator and its checks, the window and page tests), so that the C++
// stays the only place that says it: the loads of src/game/sprites.cpp, the
// menu's buttons of src/game/menu_buttons.h and the turned sprites of
// src/game/rotations.h.
//
//   vendra-catalogue                 prints the file
//   vendra-catalogue --check FILE    exit 0 when FILE is what it would print
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/game.h"
#include "game/menu_buttons.h"
#include "game/rotations.h"

namespace {

// The file a sprite of the catalogue is loaded from.
std::string fileOf(std::string_view sprite) {
  for (const vendra::SpriteLoad& load : vendra::spriteLoads())
    if (load.sprite == sprite) return load.file;
  return {};
}

std::string pair(int a, int b) {
  return "[" + std::to_string(a) + ", " + std::to_string(b) + "]";
}

std::string buttonText(const char* name, const vendra::MenuButton& button) {
  return std::string("    {\"name\": \"") + name +
         "\", \"drawn_at\": " + pair(button.drawX, button.drawY) +
         ", \"left\": " + std::to_string(button.left) +
         ", \"right\": " + std::to_string(button.right) +
         ", \"top\": " + std::to_string(button.top) +
         ", \"bottom\": " + std::to_string(button.bottom) + "}";
}

std::string rotationText(const vendra::Rotation& turn) {
  using namespace vendra;
  return "    {\"source\": \"" + fileOf(turn.source) + "\", \"target\": \"" + fileOf(turn.target) +
         "\", \"turned\": " + pair(turn.width, turn.height) +
         ", \"pivot\": " + pair(kPivotX, kPivotY) +
         ", \"target_size\": " + pair(kRotationTargetSide, kRotationTargetSide) +
         ", \"target_pivot\": " + pair(kTargetPivotX, kTargetPivotY) + "}";
}

std::string catalogueText() {
  std::ostringstream out;
  out << "{\n"
      << "  \"_about\": \"What the tools need of the game, from its C++. The sprite catalogue of "
         "src/game/sprites.cpp: every picture load of "
         "the game's start, in order, with the sprite's name, its file and how it is drawn "
         "(opaque; transparent, keyed by its bottom-left pixel; flag-only: marked transparent, "
         "never drawn). The menu's buttons of src/game/menu_buttons.h (where each picture is "
         "drawn, and the region, bounds "
         "included, that lights it and takes its clicks). The turned sprites of "
         "src/game/rotations.h (the source picture, "
         "the part of it turned about its pivot, and the target picture with the pixel the pivot "
         "lands on). Written by vendra-catalogue; a test keeps the two the same.\",\n"
      << "  \"loads\": [\n";
  const auto loads = vendra::spriteLoads();
  for (std::size_t i = 0; i < loads.size(); ++i) {
    out << "    {\"sprite\": \"" << loads[i].sprite << "\", \"file\": \"" << loads[i].file
        << "\", \"keying\": \"" << vendra::keyingName(loads[i].keying) << "\"}"
        << (i + 1 < loads.size() ? "," : "") << "\n";
  }
  out << "  ],\n"
      << "  \"menu_buttons\": [\n"
      << buttonText("Start", vendra::kStartButton) << ",\n"
      << buttonText("Exit", vendra::kExitButton) << "\n"
      << "  ],\n"
      << "  \"rotations\": [\n"
      << rotationText(vendra::kPlaneRotation) << ",\n"
      << rotationText(vendra::kBombRotation) << "\n"
      << "  ]\n}\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string text = catalogueText();
  if (argc == 1) {
    std::cout << text;
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--check") {
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
      std::cerr << "vendra-catalogue: cannot read " << argv[2] << "\n";
      return 1;
    }
    const std::string committed((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
    if (committed != text) {
      std::cerr << "vendra-catalogue: " << argv[2]
                << " differs from the catalogue in src/game/sprites.cpp; write it anew with "
                   "vendra-catalogue > "
                << argv[2] << "\n";
      return 1;
    }
    return 0;
  }
  std::cerr << "usage: vendra-catalogue [--check FILE]\n";
  return 2;
}
