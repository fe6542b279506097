// The index beside the kept files (see index.h).
#include "keep/index.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace vendra::keep {

namespace {

// Turns kept entries into a line-based text index and back, and compares what an index said with
// what fresh checks found. After the header each line is one file: words parted by single spaces,
// with free text last. parseIndex takes the words off the front in the order indexText writes
// them, so the two must change together. Reading stops at the first damaged line, keeping the
// entries before it and giving the reason in damage.
constexpr std::string_view kHeader = "vendra-kept 2";
// Accepted when reading, never written.
constexpr std::string_view kFormerHeader = "vendra-kept 1";

// Takes one number off the front of `line`. The whole word must be digits that fit the type: "12x"
// or an overflow fails and leaves `line` as it was, though `value` may already have changed.
template <typename Number>
bool readNumber(std::string_view& line, Number& value, int base = 10) {
  const std::size_t end = line.find(' ');
  const std::string_view word = line.substr(0, end);
  const auto [last, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc() || last != word.data() + word.size() || word.empty()) return false;
  // After the last word `line` is empty, which is how parseIndex sees that optional fields are
  // absent.
  line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
  return true;
}

// Cannot fail: an empty line gives an empty word.
std::string word(std::string_view& line) {
  const std::size_t end = line.find(' ');
  const std::string_view first = line.substr(0, end);
  line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
  return std::string(first);
}

std::string summary(const GameSpan& game) {
  return "score " + std::to_string(game.score) + ", level " + std::to_string(game.level) +
         ", ticks " + std::to_string(game.startTick) + " to " + std::to_string(game.endTick);
}

}  // namespace

// Control characters become '?', so a line break in the text cannot split an entry in two. Spaces
// stay, which is why this text can only stand last on its line.
std::string problemText(std::string_view problem) {
  std::string text(problem.substr(0, kMaxProblemText));
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return text;
}

std::string indexText(const std::vector<KeptEntry>& entries) {
  std::string text = std::string(kHeader) + "\n";
  for (const KeptEntry& entry : entries) {
    if (entry.state == KeptEntry::State::unchecked) continue;
    const bool good = entry.state == KeptEntry::State::good;
    // With a fingerprint, a good entry's line reads like "NAME good 500 3 67 4013 1 2048 99
    // 00000000000000ff": score, level, start, end, over, size, mtime, seal.
    text += entry.name + (good ? " good" : " bad");
    if (good)
      text += " " + std::to_string(entry.game.score) + " " + std::to_string(entry.game.level) +
              " " + std::to_string(entry.game.startTick) + " " +
              std::to_string(entry.game.endTick) + " " + (entry.game.over ? "1" : "0");
    // The problem or player is written only after a fingerprint; without one, the reader would
    // take its words for the fingerprint's numbers.
    if (entry.print) {
      char sealText[17];
      std::snprintf(sealText, sizeof sealText, "%016llx",
                    static_cast<unsigned long long>(entry.print->seal));
      text += " " + std::to_string(entry.print->size) + " " + std::to_string(entry.print->mtime) +
              " " + sealText;
      if (!good) text += " " + problemText(entry.problem);
      if (good && !entry.player.empty()) text += " " + problemText(entry.player);
    }
    text += "\n";
  }
  return text;
}

IndexRead parseIndex(std::string_view text) {
  IndexRead read;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      // `number` counts finished lines, hence the + 1 for the one cut off.
      read.damage = "line " + std::to_string(number + 1) + " has no end";
      break;
    }
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    ++number;
    if (number == 1) {
      if (line != kHeader && line != kFormerHeader) {
        read.damage = "it does not begin with \"" + std::string(kHeader) + "\"";
        break;
      }
      continue;
    }
    KeptEntry entry;
    entry.name = word(line);
    // A name that yields no time makes the whole line damage.
    const std::optional<std::int64_t> time = keptTime(entry.name);
    const std::string state = word(line);
    int over = 0;
    bool good = time.has_value();
    // The fingerprint and its seal, where written.
    const auto remembered = [&] {
      // Stored in the entry only when all three numbers were read.
      Fingerprint print;
      if (!readNumber(line, print.size) || !readNumber(line, print.mtime) ||
          !readNumber(line, print.seal, 16))
        return false;
      entry.print = print;
      return true;
    };
    if (good && state == "good") {
      entry.state = KeptEntry::State::good;
      // The && chain reads the fields in written order and stops at the first bad one. A start
      // after the end is refused, as length() would wrap round.
      good = readNumber(line, entry.game.score) && readNumber(line, entry.game.level) &&
             readNumber(line, entry.game.startTick) && readNumber(line, entry.game.endTick) &&
             readNumber(line, over) && (over == 0 || over == 1) &&
             entry.game.startTick <= entry.game.endTick && (line.empty() || remembered());
      entry.player = std::string(line);  // after the fingerprint: the player's name, if any
      good = good && (line.empty() || entry.print);
      entry.game.over = over == 1;
    } else if (good && state == "bad") {
      entry.state = KeptEntry::State::bad;
      good = line.empty() || remembered();
      entry.problem = std::string(line);
    } else {
      good = false;
    }
    if (!good) {
      read.damage = "line " + std::to_string(number) + " is not an entry";
      break;
    }
    // Set here for certain: `good` began as time.has_value().
    entry.time = *time;
    // A name listed twice keeps its later line.
    read.entries[entry.name] = entry;
  }
  // A header alone is a valid index with no entries; only a text of no bytes gets this message.
  if (number == 0 && !read.damage) read.damage = "it is empty";
  return read;
}

std::vector<std::string> disagreements(const IndexRead& index,
                                       const std::vector<KeptEntry>& checked) {
  std::vector<std::string> lines;
  // Walks the index only, so a checked file it does not list gives no line.
  for (const auto& [name, said] : index.entries) {
    const KeptEntry* found = nullptr;
    for (const KeptEntry& entry : checked)
      if (entry.name == name) found = &entry;
    if (!found) {
      lines.push_back(name + ": in the index, but the file is gone");
      continue;
    }
    // Nothing was learnt about this file, so there is nothing to set against the index.
    if (found->state == KeptEntry::State::unchecked) continue;
    // Two good entries differ by their games, others by state alone: two bad ones with different
    // problems give no line.
    if (said.state == KeptEntry::State::good && found->state == KeptEntry::State::good &&
        !(said.game == found->game))
      lines.push_back(name + ": the index said " + summary(said.game) + "; its replay gives " +
                      summary(found->game) + ", which counts");
    else if (said.state != found->state)
      lines.push_back(name + ": the index said it " +
                      (said.state == KeptEntry::State::good ? "replays" : "does not replay") +
                      "; now it " +
                      (found->state == KeptEntry::State::good ? "replays" : "does not"));
  }
  return lines;
}

}  // namespace vendra::keep
