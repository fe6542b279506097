// The words of a replay's body lines and what each takes: read by the
// reader, written by the recorder, from this one table.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "game/input.h"

namespace vendra::replay {

struct Word {
  std::string_view name;
  std::optional<Input::Kind> input;  // the call it stands for; none for check and end
  int values;
  std::string_view form;
};

inline constexpr std::string_view kCheckWord = "check";
inline constexpr std::string_view kEndWord = "end";

inline constexpr std::array kWords = {
    Word{"down", Input::Kind::keyDown, 1, "T down K"},
    Word{"up", Input::Kind::keyUp, 1, "T up K"},
    Word{"move", Input::Kind::mouseMove, 2, "T move X Y"},
    Word{"click", Input::Kind::click, 0, "T click"},
    Word{kCheckWord, std::nullopt, 1, "T check H"},
    Word{kEndWord, std::nullopt, 1, "T end H"},
};

// The word of an input's line.
constexpr const Word& wordFor(Input::Kind kind) {
  for (const Word& word : kWords)
    if (word.input == kind) return word;
  return kWords.back();  // not reached: every kind has its word
}

}  // namespace vendra::replay
