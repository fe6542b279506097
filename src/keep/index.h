// The index beside the kept files: one line per file with what its last
// check found. It is a summary for people and for the next start's
// messages, never a source of scores: a file is replayed again unless the
// line's seal shows it unchanged since its check (keep/remembered.h), the
// index is written anew at every start, and where the two disagree, the
// replay counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keep/table.h"

namespace vendra::keep {

inline constexpr std::string_view kIndexName = "index.txt";
// The most of an index that is read: a line for each of the most files
// looked at, each problem at its longest.
inline constexpr std::size_t kMaxIndexSize = 2 << 20;
// A problem is written down to this many characters.
inline constexpr std::size_t kMaxProblemText = 300;

// "vendra-kept 2", then "NAME good SCORE LEVEL START END OVER" or
// "NAME bad" for each entry checked; where the entry's fingerprint is
// known, the good line goes on with "SIZE MTIME SEAL" and the player's
// name, if any, the bad one with "SIZE MTIME SEAL PROBLEM"
// (keep/remembered.h; the seal as 16 hex digits).
std::string indexText(const std::vector<KeptEntry>& entries);
// A problem as a line of the index holds it: no control characters, at
// most kMaxProblemText long.
std::string problemText(std::string_view problem);

struct IndexRead {
  std::map<std::string, KeptEntry>
      entries;                        // with the fingerprint's size, time and seal, when written
  std::optional<std::string> damage;  // what is wrong with it, when anything is
};
// Reads an index's text (also one of version 1, which remembers no
// fingerprints); a line that breaks the form is the damage, and the lines
// before it are kept.
IndexRead parseIndex(std::string_view text);

// One line for each file where the index said other than its check did
// (a number written down that the replay does not give, a file gone).
std::vector<std::string> disagreements(const IndexRead& index,
                                       const std::vector<KeptEntry>& checked);

}  // namespace vendra::keep
