// Where the game finds its picture folder.
#include "app/data_folder.h"

#include <system_error>

namespace vendra::host {

std::vector<std::filesystem::path> dataFolderCandidates(
    const std::filesystem::path& executableDir) {
  std::vector<std::filesystem::path> candidates = {"Data"};
  if (!executableDir.empty()) {
    // "/opt/vendra/bin/" names the folder "/opt/vendra/bin", not a file in it.
    const std::filesystem::path folder =
        executableDir.has_filename() ? executableDir : executableDir.parent_path();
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

std::filesystem::path findDataFolder(const std::filesystem::path& executableDir) {
  for (const std::filesystem::path& candidate : dataFolderCandidates(executableDir)) {
    std::error_code error;
    if (std::filesystem::is_directory(candidate, error)) return candidate;
  }
  return "Data";
}

}  // namespace vendra::host
