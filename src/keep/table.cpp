// The kept games as a table (see table.h).
#include "keep/table.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace vendra::keep {

namespace {

constexpr std::string_view kSuffix = ".replay";
constexpr std::size_t kMaxTagLength = 16;
constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and
// back (H. Hinnant's algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February belong to the year before and a leap day
  // comes last. 1970-01-01 is day 306, counted from 0, of year 1969, and 584388 + 135080 - 719468
  // gives 0.
  y -= m <= 2;
  // C++ division rounds toward zero; the - 399 makes it round down, so year -1 falls in era -1
  // with yoe 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Five months from March hold 153 days, so (153 * month + 2) / 5 is the days before a month:
  // April, month 1, gives 31. The -3 wraps as unsigned, and the sum wraps back.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
  std::int64_t year;
  unsigned month, day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days so far before dividing. Day 1460 is the leap day that ends year 3:
  // 1460 - 1 = 1459 gives 3, where 1460 / 365 would give 4.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so 10 and 11 are January and February, which move the year on by
  // one below.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// The digits of `text` from `at`, `count` of them, as a number.
std::optional<unsigned> digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  unsigned value = 0;
  // Each character must be a digit: a sign or a space, which a library parser might take, gives
  // nothing.
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
  }
  return value;
}

// keptName and keptTime both ask this, so a tag that one writes is one that the other reads.
bool validTag(std::string_view tag) {
  return !tag.empty() && tag.size() <= kMaxTagLength &&
         std::all_of(tag.begin(), tag.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); });
}

// The later game first; the name decides between two of one millisecond.
bool laterFirst(const KeptEntry* a, const KeptEntry* b) {
  return a->time != b->time ? a->time > b->time : a->name > b->name;
}

// The last two digits are looked at first, for 11 to 13 take "th" whatever their last digit: 21st
// and 22nd, but 11th and 112th.
std::string ordinal(std::size_t n) {
  const std::size_t tens = n % 100;
  const char* suffix = "th";
  if (tens < 11 || tens > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

std::string gameLine(const KeptEntry& entry, const TimeText& timeText) {
  return std::to_string(entry.game.score) + "  level " + std::to_string(entry.game.level) + "  " +
         lengthText(entry.game.length()) + "  " + timeText(entry.time);
}

}  // namespace

// Every field has a fixed width, so the tag starts at character 20, where keptTime looks for it.
// 90'061'001 ms gives "19700102-010101-001-" before the tag.
std::string keptName(std::int64_t unixMilliseconds, std::string_view tag) {
  // A time before 1970 counts as 1970: a negative remainder would put minus signs into the fields.
  const std::int64_t ms = std::max<std::int64_t>(unixMilliseconds, 0);
  const Civil date = civilFromDays(ms / kMillisecondsPerDay);
  const std::int64_t inDay = ms % kMillisecondsPerDay;
  char text[64];
  std::snprintf(text, sizeof text, "%04lld%02u%02u-%02lld%02lld%02lld-%03lld-",
                static_cast<long long>(date.year % 10000), date.month, date.day,
                static_cast<long long>(inDay / 3'600'000),
                static_cast<long long>(inDay / 60'000 % 60),
                static_cast<long long>(inDay / 1000 % 60), static_cast<long long>(inDay % 1000));
  // A tag that is not valid becomes "0" rather than making a name that keptTime would refuse.
  return std::string(text) + std::string(validTag(tag) ? tag : "0") + std::string(kSuffix);
}

std::optional<std::int64_t> keptTime(std::string_view name) {
  // YYYYMMDD-HHMMSS-mmm-TAG.replay
  if (name.size() < 21 + kSuffix.size() || !name.ends_with(kSuffix)) return std::nullopt;
  // The length check above (20 characters, a tag of at least one, the suffix) keeps these indexes
  // and the cuts below inside the name.
  if (name[8] != '-' || name[15] != '-' || name[19] != '-') return std::nullopt;
  const auto year = digits(name, 0, 4), month = digits(name, 4, 2), day = digits(name, 6, 2);
  const auto hour = digits(name, 9, 2), minute = digits(name, 11, 2), second = digits(name, 13, 2),
             milli = digits(name, 16, 3);
  if (!year || !month || !day || !hour || !minute || !second || !milli) return std::nullopt;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 ||
      *second > 59)
    return std::nullopt;
  // A day past its month's end (20260231) is no date.
  const std::int64_t days = daysFromCivil(*year, *month, *day);
  // The way there and back shows it: 20260231 comes back as 3 March, so the month differs.
  const Civil back = civilFromDays(days);
  if (back.month != *month || back.day != *day) return std::nullopt;
  if (!validTag(name.substr(20, name.size() - 20 - kSuffix.size()))) return std::nullopt;
  return days * kMillisecondsPerDay + *hour * 3'600'000LL + *minute * 60'000LL + *second * 1000LL +
         *milli;
}

// The pointers lead into `entries`, so the result holds while that vector lives and is not
// changed. bestRank, rankLine, tableText and bestLines all take their order from here, which keeps
// their numbers in step.
std::vector<const KeptEntry*> bestFirst(const std::vector<KeptEntry>& entries) {
  std::vector<const KeptEntry*> good;
  for (const KeptEntry& entry : entries)
    if (entry.state == KeptEntry::State::good) good.push_back(&entry);
  // The arguments of laterFirst are swapped on purpose: of two equal scores the earlier game stays
  // ahead, so equalling a score does not push the older one down.
  std::stable_sort(good.begin(), good.end(), [](const KeptEntry* a, const KeptEntry* b) {
    if (a->game.score != b->game.score) return a->game.score > b->game.score;
    return laterFirst(b, a);
  });
  return good;
}

std::vector<const KeptEntry*> latestFirst(const std::vector<KeptEntry>& entries,
                                          const Recency& recency) {
  std::vector<const KeptEntry*> good;
  for (const KeptEntry& entry : entries)
    if (entry.state == KeptEntry::State::good) good.push_back(&entry);
  // How recent each is: the games kept here last of all, in their order;
  // then the times that have been; then those still to come.
  const auto rank = [&](const KeptEntry* entry) {
    // With A then B in keptHere, B ranks 3 and A 2; another game ranks 1 if its time is not after
    // `now`, else 0. With the default `now` no time is still to come.
    const auto here = std::find(recency.keptHere.begin(), recency.keptHere.end(), entry->name);
    if (here != recency.keptHere.end()) return 2 + (here - recency.keptHere.begin());
    return static_cast<std::ptrdiff_t>(entry->time <= recency.now ? 1 : 0);
  };
  std::sort(good.begin(), good.end(), [&](const KeptEntry* a, const KeptEntry* b) {
    const std::ptrdiff_t ra = rank(a), rb = rank(b);
    return ra != rb ? ra > rb : laterFirst(a, b);
  });
  return good;
}

// Keeps the union of the two lists, at most 30 games, so 31 good entries lose at least one and 20
// or fewer lose none. The game kept here last has the highest recency rank and so heads the
// latest.
std::vector<std::string> namesToDelete(const std::vector<KeptEntry>& entries,
                                       const Recency& recency) {
  std::vector<const KeptEntry*> kept = bestFirst(entries);
  if (kept.size() > kBestKept) kept.resize(kBestKept);
  std::vector<const KeptEntry*> latest = latestFirst(entries, recency);
  if (latest.size() > kLatestKept) latest.resize(kLatestKept);
  kept.insert(kept.end(), latest.begin(), latest.end());
  std::vector<std::string> names;
  // Membership is by address, since both lists point into this same `entries`; a game on both
  // lists is merely found sooner.
  for (const KeptEntry& entry : entries)
    if (entry.state == KeptEntry::State::good &&
        std::find(kept.begin(), kept.end(), &entry) == kept.end())
      names.push_back(entry.name);
  return names;
}

// Stops at kBestKept, so the eleventh best gives 0 here although rankLine still says "11th of" the
// total.
std::size_t bestRank(const std::vector<KeptEntry>& entries, std::string_view name) {
  const std::vector<const KeptEntry*> best = bestFirst(entries);
  for (std::size_t i = 0; i < best.size() && i < kBestKept; ++i)
    if (best[i]->name == name) return i + 1;
  return 0;
}

// Ranks among all the good entries, with no cut at kBestKept; a name that is unchecked or bad is
// not in the list and falls through to the empty text.
std::string rankLine(const std::vector<KeptEntry>& entries, std::string_view name) {
  const std::vector<const KeptEntry*> best = bestFirst(entries);
  for (std::size_t i = 0; i < best.size(); ++i) {
    if (best[i]->name != name) continue;
    if (i == 0 && best.size() == 1) return "your best so far";
    if (i == 0) return "your best so far, of " + std::to_string(best.size()) + " games";
    return ordinal(i + 1) + " of " + std::to_string(best.size());
  }
  return {};
}

// The first marked line decides: if its name is too long or holds another character, the result is
// empty and no later line is tried.
std::string playerOf(std::string_view replayText) {
  constexpr std::string_view kMark = "# player: ";
  while (!replayText.empty()) {
    // On a last line without a line end find gives npos, which the min turns into the rest of the
    // text.
    const std::size_t end = std::min(replayText.find('\n'), replayText.size());
    const std::string_view line = replayText.substr(0, end);
    if (line.starts_with(kMark)) {
      const std::string_view name = line.substr(kMark.size());
      // Bytes above 126 fail whether char is signed or not, and so does the carriage return of a
      // CRLF line end.
      const bool fine =
          name.size() <= kMaxPlayerName &&
          std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; });
      return fine ? std::string(name) : std::string();
    }
    // Steps over the line end too, but not past the end of the text, which remove_prefix does not
    // allow.
    replayText.remove_prefix(std::min(end + 1, replayText.size()));
  }
  return {};
}

// Writes what playerOf accepts. A line end in `name` is dropped like any other control character,
// so a name cannot start a second line in the file.
std::string playerComment(std::string_view name) {
  // The limit counts the characters kept, not those dropped. Trailing spaces go after the cut, as
  // the cut itself may leave one at the end.
  std::string kept;
  for (const char c : name)
    if (c >= 32 && c <= 126 && kept.size() < kMaxPlayerName) kept += c;
  while (!kept.empty() && kept.back() == ' ') kept.pop_back();
  if (kept.empty()) return {};
  return "# player: " + kept + "\n";
}

// Seconds are cut off, not rounded; a time the C library cannot turn into a date shows as "?".
std::string localTimeText(std::int64_t unixMilliseconds) {
  const auto seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
  std::tm local{};
  if (!::localtime_r(&seconds, &local)) return "?";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

// Widened before the multiplication, which could overflow 32 bits. 10'000 ticks are 150 s, "2:30";
// minutes do not turn into hours, so 300'000 ticks give "75:00".
std::string lengthText(std::uint32_t ticks) {
  // 15 ms a tick.
  const std::uint64_t seconds = static_cast<std::uint64_t>(ticks) * 15 / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

// A good game may stand in both lists, as best and as latest. Unchecked and bad entries share the
// last part, in the order of `entries`.
std::string tableText(const std::vector<KeptEntry>& entries, const TimeText& timeText,
                      const Recency& recency) {
  std::string text = "Best games (vendra --watch N replays one):\n";
  const std::vector<const KeptEntry*> best = bestFirst(entries);
  if (best.empty()) text += "  none kept yet\n";
  for (std::size_t i = 0; i < best.size() && i < kBestKept; ++i) {
    char number[16];
    // Five characters wide, as are the spaces before the latest games, so both lists line up.
    std::snprintf(number, sizeof number, "%3zu. ", i + 1);
    text += std::string(number) + gameLine(*best[i], timeText) + "  " + best[i]->name + "\n";
  }
  const std::vector<const KeptEntry*> latest = latestFirst(entries, recency);
  if (!latest.empty()) text += "Latest games:\n";
  for (std::size_t i = 0; i < latest.size() && i < kLatestKept; ++i)
    text += "     " + gameLine(*latest[i], timeText) + "  " + latest[i]->name + "\n";
  // The heading waits for the first entry that is not good, so it does not appear over nothing.
  bool heading = false;
  for (const KeptEntry& entry : entries) {
    if (entry.state == KeptEntry::State::good) continue;
    if (!heading) text += "Not listed:\n";
    heading = true;
    // A check's problem names the file already.
    text +=
        "     " +
        (entry.state == KeptEntry::State::bad ? entry.problem : entry.name + ": not checked yet") +
        "\n";
  }
  return text;
}

// Ranks are counted as in tableText, so a line of the menu has the number the printed table gives
// the same game. The texts are copied, so the lines do not depend on `entries` afterwards.
std::vector<BestLine> bestLines(const std::vector<KeptEntry>& entries, const TimeText& timeText) {
  std::vector<BestLine> lines;
  const std::vector<const KeptEntry*> best = bestFirst(entries);
  for (std::size_t i = 0; i < best.size() && i < kBestKept; ++i)
    lines.push_back({i + 1, best[i]->player, best[i]->game.score, best[i]->game.level,
                     timeText(best[i]->time)});
  return lines;
}

}  // namespace vendra::keep
