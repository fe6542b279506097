// What the game says about the board, in its own words: the rank line of
// the game-over screen ("12th today, 340th of all time", "sending...") and
// the ordinals it is made of.
#pragma once

#include <cstdint>
#include <string>

#include "board_client/api.h"

namespace vendra::board {

// "1st", "2nd", "3rd", "4th", "11th", "12th", "13th", "21st", "112th".
std::string ordinal(std::int64_t n);

// The rank line's words while the game is sent and once the board's
// verdict is in.
inline constexpr const char* kSendingWords = "sending...";
inline constexpr const char* kCheckingWords = "the board is checking it...";
inline constexpr const char* kPracticeWords = "practice (only the day's first challenge is ranked)";
inline constexpr const char* kNotSentWords = "not sent yet, it will be sent later";
inline constexpr const char* kRefusedWords = "not taken by the board";
std::string verdictWords(const Verdict& verdict);

// A date from the board ("2027-01-03T06:49:12Z", "2027-01-03 06:49") as the
// game writes one: "2027-01-03 06:49"; a date alone stays as it is.
std::string dateWords(const std::string& date);
// The UTC day of a time in milliseconds since 1970, as the board names
// days: "2027-01-03".
std::string utcDay(std::int64_t unixMilliseconds);

}  // namespace vendra::board
