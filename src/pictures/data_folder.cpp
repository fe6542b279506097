// Where the game finds its picture folder; the same rule for every front end.
#include "pictures/data_folder.h"

#include <system_error>

namespace vendra {

std::filesystem::path programFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
}

std::vector<std::filesystem::path> dataFolderCandidates(const std::filesystem::path& programDir) {
  std::vector<std::filesystem::path> candidates = {"Data"};
  if (!programDir.empty()) {
    // "/opt/vendra/bin/" names the folder "/opt/vendra/bin", not a file in it.
    const std::filesystem::path folder =
        programDir.has_filename() ? programDir : programDir.parent_path();
    candidates.push_back(folder / "Data");
    candidates.push_back(folder.parent_path() / "Data");
#ifdef VENDRA_DATA_DIR_FROM_BIN
    // An installed game, also one moved or installed under another prefix.
    candidates.push_back((folder / VENDRA_DATA_DIR_FROM_BIN).lexically_normal());
#endif
  }
#ifdef VENDRA_INSTALLED_DATA_DIR
  candidates.emplace_back(VENDRA_INSTALLED_DATA_DIR);
#endif
  return candidates;
}

std::filesystem::path findDataFolder(const std::filesystem::path& programDir) {
  for (const std::filesystem::path& candidate : dataFolderCandidates(programDir)) {
    std::error_code error;
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return "Data";
}

}  // namespace vendra
