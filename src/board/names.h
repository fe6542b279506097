// Players' names: what a name may be, and its one stored form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vendra::board {

inline constexpr std::string_view kDeletedPlayer = "deleted player";
inline constexpr std::size_t kMaxNameLength = 16;  // characters, after trimming

// The name as stored: trimmed, in Unicode's composed form (NFC), 1 to 16
// characters of letters (with their marks), digits, space and -_. and not
// the reserved "deleted player"; or why not, in `problem`.
struct NameCheck {
  std::optional<std::string> name;
  std::string problem;
};
NameCheck checkName(std::string_view utf8);

}  // namespace vendra::board
