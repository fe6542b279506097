// The index beside the kept files: one line per file with what its last
// check found. It is a summary for people and for the next start's
// messages, never a source of scores: every start checks the files again
// and writes the index anew; where the two disagree, the replay counts.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keep/table.h"

namespace vendra::keep {

inline constexpr std::string_view kIndexName = "index.txt";
// The most of an index that is read: far more than thirty lines need.
inline constexpr std::size_t kMaxIndexSize = 64 * 1024;

// "vendra-kept 1", then "NAME good SCORE LEVEL START END OVER" or
// "NAME bad" for each entry checked.
std::string indexText(const std::vector<KeptEntry>& entries);

struct IndexRead {
  std::map<std::string, KeptEntry> entries;
  std::optional<std::string> damage;  // what is wrong with it, when anything is
};
// Reads an index's text; a line that breaks the form is the damage, and
// the lines before it are kept.
IndexRead parseIndex(std::string_view text);

// One line for each file where the index said other than its check did
// (a number written down that the replay does not give, a file gone).
std::vector<std::string> disagreements(const IndexRead& index,
                                       const std::vector<KeptEntry>& checked);

}  // namespace vendra::keep
