// vendra-pack: decodes the game's pictures with the desktop's BMP loader and
// writes them as a picture pack, for the builds that have no BMP decoder.
//
//   vendra-pack [--keep-fault] FOLDER OUT.pack
//   vendra-pack --picture FILE.bmp OUT.pack
//
// The pictures are asked for exactly as the game's start asks for them, so
// the pack holds what the game loads and nothing else. A picture the loader
// refuses ends the run with its message (exit 1); with --keep-fault the
// refusal goes into the pack instead, so that a build reading the pack
// refuses it with the same message. --picture packs one file, for tests that
// compare pixels against what the desktop's loader reads from it.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "game/game.h"
#include "pack/picture_pack.h"
#include "pictures/bmp_file.h"
#include "pictures/picture_folder.h"

namespace {

using vendra::pack::PackEntry;

constexpr const char* kUsage =
    "usage: vendra-pack [--keep-fault] FOLDER OUT.pack | vendra-pack --picture FILE.bmp OUT.pack";

// The content of the file `path` as the pack keeps it; that of nothing for
// a file that is not a regular file the loader could have read whole.
vendra::pack::Content fileContent(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return {};
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > (64u << 20)) return {};
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (static_cast<std::uintmax_t>(in.gcount()) != size) return {};
  return vendra::pack::contentOf(bytes);
}

int fail(const std::string& message) {
  std::cerr << "vendra-pack: " << message << '\n';
  return 1;
}

// Every picture of the game's start, each file once, in the order the game
// asks for them; the loading stops at the first refusal, as the game's does.
std::vector<PackEntry> loadAsTheGameDoes(const std::string& folder, bool keepFault) {
  std::vector<PackEntry> entries;
  const vendra::PictureLoader files = vendra::pictureFolder(folder);
  const vendra::PictureLoader recording = [&](const std::string& fileName) {
    for (const PackEntry& entry : entries)
      if (entry.file == fileName) return entry.picture;
    const vendra::pack::Content content = fileContent(folder + "/" + fileName);
    try {
      entries.push_back(PackEntry{fileName, files(fileName), {}, content});
    } catch (const gfx::PictureError& error) {
      const std::string prefix = folder + "/" + fileName + ": ";
      const std::string message = error.what();
      if (!keepFault || message.rfind(prefix, 0) != 0) throw;
      entries.push_back(PackEntry{fileName, {}, message.substr(prefix.size()), content});
      throw;
    }
    return entries.back().picture;
  };
  vendra::Game game;
  try {
    game.LoadSprites(recording);
  } catch (const gfx::PictureError&) {
    if (!keepFault) throw;
  }
  return entries;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool keepFault = false;
  bool onePicture = false;
  if (!args.empty() && (args.front() == "--keep-fault" || args.front() == "--picture")) {
    keepFault = args.front() == "--keep-fault";
    onePicture = args.front() == "--picture";
    args.erase(args.begin());
  }
  if (args.size() != 2)
    return fail(std::string("expected a folder and a pack file (") + kUsage + ")");
  const std::string& source = args[0];
  const std::string& out = args[1];
  try {
    const std::vector<std::uint8_t> bytes = vendra::pack::writePack(
        onePicture ? std::vector<PackEntry>{{std::filesystem::path(source).filename().string(),
                                             gfx::loadBmp(source),
                                             {},
                                             fileContent(source)}}
                   : loadAsTheGameDoes(source, keepFault));
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) return fail("cannot write " + out);
  } catch (const std::exception& error) {
    return fail(error.what());
  }
  return 0;
}
