// What the game says about the board.
#include "board_client/words.h"

#include "keep/table.h"

namespace vendra::board {

// Builds the short texts for ranks and dates, each from its argument alone; verdictWords() puts
// its ranks through ordinal(), and utcDay() cuts its day out of a kept file's name.
std::string ordinal(std::int64_t n) {
  const std::int64_t tens = n % 100;
  const char* suffix = "th";
  // 112 leaves 12 and stays "112th", while 121 leaves 21 and becomes "121st".
  if (tens < 11 || tens > 13) {
    switch (n % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return std::to_string(n) + suffix;
}

std::string verdictWords(const Verdict& verdict) {
  // The order matters: checking hides practice, and both hide the ranks.
  if (verdict.checking) return kCheckingWords;
  if (verdict.practice) return kPracticeWords;
  if (verdict.dayRank > 0 && verdict.rank > 0) {
    return ordinal(verdict.dayRank) + " today, " + ordinal(verdict.rank) + " of all time";
  }
  if (verdict.dayRank > 0) return ordinal(verdict.dayRank) + " today";
  if (verdict.rank > 0) return ordinal(verdict.rank) + " of all time";
  return "on the board";
}

std::string dateWords(const std::string& date) {
  // Index 10 separates date from time; 16 characters reach through the minutes.
  if (date.size() < 16 || (date[10] != 'T' && date[10] != ' ')) return date.substr(0, 10);
  std::string out = date.substr(0, 16);
  out[10] = ' ';
  return out;
}

std::string utcDay(std::int64_t unixMilliseconds) {
  // A kept file's name begins with the UTC day: "20270103-...".
  const std::string name = keep::keptName(unixMilliseconds, "a");
  return name.substr(0, 4) + "-" + name.substr(4, 2) + "-" + name.substr(6, 2);
}

}  // namespace vendra::board
