// Where the game finds its picture folder.
#pragma once

#include <filesystem>
#include <vector>

namespace vendra::host {

// The places looked at for the pictures, in order: "Data" under the working
// directory, the Data folder beside the executable, beside the executable's
// parent folder (a build folder inside the source tree), the installed data
// folder as seen from the installed executable (share/vendra/Data beside its
// bin), and last the data folder fixed when the game was built.
// `executableDir` may be empty when it is unknown.
std::vector<std::filesystem::path> dataFolderCandidates(const std::filesystem::path& executableDir);

// The first candidate that is a folder; when there is none, "Data" under the
// working directory, so that the loading error names the file the game
// looked for there.
std::filesystem::path findDataFolder(const std::filesystem::path& executableDir);

}  // namespace vendra::host
