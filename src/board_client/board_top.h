// `vendra --board-top`: the day's board and the all-time board, printed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vendra::board {

// Asks the board at `address` for both boards (the player's key, when
// given, marks the player's own lines) and prints them on `out`; a board
// that does not answer within a few seconds, or answers badly, gets one
// line on `err`. 0 when both came, 1 otherwise.
int printBoardTop(const std::string& address, const std::string& key, std::int64_t nowMilliseconds,
                  std::FILE* out, std::FILE* err);

}  // namespace vendra::board
