// Writes the tests' stand-in pictures for the scenario checks:
//   vendra-fake-pictures DIR   gives DIR/fake (every file of the catalogue)
//                              and DIR/missing (all but oil02.bmp)
#include <filesystem>
#include <iostream>

#include "support/test_support.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vendra-fake-pictures DIR\n";
    return 2;
  }
  try {
    const std::filesystem::path dir = argv[1];
    for (const char* kind : {"fake", "missing"}) std::filesystem::create_directories(dir / kind);
    vendra::testing::writeFakePictures(dir / "fake");
    vendra::testing::writeFakePictures(dir / "missing", "oil02.bmp");
  } catch (const std::exception& e) {
    std::cerr << "vendra-fake-pictures: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
