// The games not sent yet.
#include "board_client/outbox.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace vendra::board {

namespace {

// Reads and writes the waiting games as a heading and one line of four words a game, and keeps the
// list in sending order, front first. fromText() passes what it reads through add(), so a loaded
// list keeps the same limits as one built in play. sent() moves a failed game to the back, so
// text() saves the new order along with the counts.
constexpr std::string_view kHeading = "vendra-board-outbox 1";

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    out.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return out;
}

}  // namespace

// No space can pass, so a name stays one word in its saved line; no slash or leading dot either,
// so ".." fails.
bool plainFileName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Outbox Outbox::fromText(std::string_view text) {
  Outbox box;
  bool headed = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // A last line without its newline has end equal to text.size(); the min keeps remove_prefix
    // from going past the end.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!headed) {
      // Another kind of file, or a later form of this one: nothing read.
      if (line != kHeading) return box;
      headed = true;
      continue;
    }
    const auto w = words(line);
    if (w.size() != 4) continue;
    int tries = 0;
    const auto [ptr, ec] = std::from_chars(w[3].data(), w[3].data() + w[3].size(), tries);
    // The whole word must be a number: "2x" stops early and is left out, as is "3", which has no
    // tries left.
    if (ec != std::errc() || ptr != w[3].data() + w[3].size() || tries < 0 || tries >= kMaxTries)
      continue;
    if (!plainFileName(w[0]) || !plainId(w[1]) || !plainToken(w[2])) continue;
    Waiting game;
    game.keptName = std::string(w[0]);
    game.session.id = std::string(w[1]);
    game.session.token = std::string(w[2]);
    game.tries = tries;
    box.add(std::move(game));
  }
  return box;
}

std::string Outbox::text() const {
  std::ostringstream out;
  out << kHeading << '\n';
  for (const Waiting& game : waiting_) {
    out << game.keptName << ' ' << game.session.id << ' ' << game.session.token << ' ' << game.tries
        << '\n';
  }
  return out.str();
}

void Outbox::add(Waiting game) {
  if (game.tries >= kMaxTries || !plainFileName(game.keptName) || !plainId(game.session.id) ||
      !plainToken(game.session.token)) {
    return;
  }
  for (const Waiting& w : waiting_) {
    // The game already listed keeps its place and its count of tries.
    if (w.keptName == game.keptName) return;
  }
  if (waiting_.size() == kMaxWaiting) waiting_.erase(waiting_.begin());
  waiting_.push_back(std::move(game));
}

void Outbox::sent(const std::string& keptName, bool done) {
  const auto it = std::find_if(waiting_.begin(), waiting_.end(),
                               [&](const Waiting& w) { return w.keptName == keptName; });
  if (it == waiting_.end()) return;
  Waiting game = std::move(*it);
  waiting_.erase(it);
  // A game added with 1 try goes to the back with 2 after a failure, and is dropped at the next.
  if (done || ++game.tries >= kMaxTries) return;
  waiting_.push_back(std::move(game));
}

}  // namespace vendra::board
