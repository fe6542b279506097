// Where the game finds its picture folder; the same rule for every front end.
#pragma once

#include <filesystem>
#include <vector>

namespace vendra {

// The folder of the running program, read from /proc/self/exe; empty where
// that cannot be read.
std::filesystem::path programFolder();

// The places looked at for the pictures, in order: "Data" under the working
// directory, the Data folder beside the program, beside the program's parent
// folder (a build folder inside the source tree), and the installed data
// folder. `programDir` may be empty when it is unknown.
std::vector<std::filesystem::path> dataFolderCandidates(const std::filesystem::path& programDir);

// The first candidate that is a folder; when there is none, "Data" under the
// working directory, so that the loading error names the file the game
// looked for there.
std::filesystem::path findDataFolder(const std::filesystem::path& programDir);

}  // namespace vendra
