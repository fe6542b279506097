// vendra-catalogue: the game's sprite catalogue as a small JSON file for the
// tools written in Python (the picture generator and its checks), so that
// the table in src/game/sprites.cpp stays the only place that lists it.
//
//   vendra-catalogue                 prints the file
//   vendra-catalogue --check FILE    exit 0 when FILE is what it would print
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "game/game.h"

namespace {

std::string catalogueText() {
  std::ostringstream out;
  out << "{\n"
      << "  \"_about\": \"The sprite catalogue of src/game/sprites.cpp: every picture load of "
         "the game's start, in order, with the sprite's name, its file and how it is drawn "
         "(opaque; transparent, keyed by its bottom-left pixel; flag-only: marked transparent, "
         "never drawn). Written by vendra-catalogue; a test keeps the two the same.\",\n"
      << "  \"loads\": [\n";
  const auto loads = vendra::spriteLoads();
  for (std::size_t i = 0; i < loads.size(); ++i) {
    out << "    {\"sprite\": \"" << loads[i].sprite << "\", \"file\": \"" << loads[i].file
        << "\", \"keying\": \"" << vendra::keyingName(loads[i].keying) << "\"}"
        << (i + 1 < loads.size() ? "," : "") << "\n";
  }
  out << "  ]\n}\n";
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
