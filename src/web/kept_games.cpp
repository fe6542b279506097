// Every game played in the page, kept (see kept_games.h).
#include "web/kept_games.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "keep/check.h"
#include "keep/game_watch.h"
#include "keep/overlay.h"
#include "keep/table.h"
#include "session/session.h"

// What the page provides (page_keep_library.js).
extern "C" {
void pageKeepGame(const char* name, const char* text, int size);
void pageKeptList(const char* json);
void pageKeptDelete(const char* name);
}

namespace vendra::web::kept {

namespace {

using keep::KeptEntry;

// Ticks of checking after each of the game's: a few milliseconds.
constexpr std::uint64_t kCheckSlice = 1500;

struct Stored {
  KeptEntry entry;
  std::string text;  // until checked
};

struct Keeper {
  bool on = true;
  std::unique_ptr<keep::PictureCache> pictures;
  std::string sessionText;
  keep::GameWatch watch;
  keep::Overlay overlay;
  std::string lastKept;
  std::vector<std::string> keptHere;  // the games this page kept since it was opened
  std::vector<Stored> games;
  std::unique_ptr<keep::KeptCheck> check;
  std::string checking;   // the name being checked
  std::string watchNext;  // a kept game the next replay is of
  std::string tag;
};

Keeper& keeper() {
  static Keeper* one = new Keeper();
  return *one;
}

std::int64_t unixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

std::vector<KeptEntry> entries() {
  std::vector<KeptEntry> list;
  for (const Stored& game : keeper().games) list.push_back(game.entry);
  return list;
}

bool allChecked() {
  return std::all_of(keeper().games.begin(), keeper().games.end(), [](const Stored& game) {
    return game.entry.state != KeptEntry::State::unchecked;
  });
}

// The list as the page shows it, best first, and the overlay's lines.
void tell() {
  Keeper& k = keeper();
  const std::vector<KeptEntry> list = entries();
  if (!allChecked()) return;
  k.overlay.setBestLines(keep::bestLines(list, keep::localTimeText));
  if (!k.lastKept.empty())
    for (const KeptEntry& entry : list)
      if (entry.name == k.lastKept) k.overlay.setRankLine(keep::rankLine(list, k.lastKept));
  for (const std::string& name :
       keep::namesToDelete(list, keep::Recency{unixMilliseconds(), k.keptHere})) {
    pageKeptDelete(name.c_str());
    std::erase_if(k.games, [&](const Stored& game) { return game.entry.name == name; });
  }
  const std::vector<KeptEntry> kept = entries();
  std::string json = "[";
  const std::vector<const KeptEntry*> best = keep::bestFirst(kept);
  for (const KeptEntry& entry : kept) {
    const auto at = std::find(best.begin(), best.end(), &entry);
    const std::size_t rank = at == best.end() ? 0 : static_cast<std::size_t>(at - best.begin()) + 1;
    if (json.size() > 1) json += ",";
    json += "{\"name\":" + jsonText(entry.name) + ",\"time\":" + std::to_string(entry.time);
    if (entry.state == KeptEntry::State::good)
      json += ",\"score\":" + std::to_string(entry.game.score) +
              ",\"level\":" + std::to_string(entry.game.level) +
              ",\"length\":" + jsonText(keep::lengthText(entry.game.length())) +
              ",\"rank\":" + std::to_string(rank <= keep::kBestKept ? rank : 0);
    else
      json += ",\"problem\":" + jsonText(entry.problem);
    json += "}";
  }
  pageKeptList((json + "]").c_str());
}

void add(std::string name, std::string text) {
  Keeper& k = keeper();
  std::erase_if(k.games, [&](const Stored& game) { return game.entry.name == name; });
  const std::optional<std::int64_t> time = keep::keptTime(name);
  KeptEntry entry{name, time.value_or(0), KeptEntry::State::unchecked, {}, {}};
  if (!time) {
    entry.state = KeptEntry::State::bad;
    entry.problem = name + ": not the name of a kept game";
  }
  k.games.push_back({std::move(entry), std::move(text)});
}

void checkSome() {
  Keeper& k = keeper();
  if (!k.pictures) return;
  if (!k.check) {
    const auto next = std::find_if(k.games.begin(), k.games.end(), [](const Stored& game) {
      return game.entry.state == KeptEntry::State::unchecked;
    });
    if (next == k.games.end()) return;
    k.checking = next->entry.name;
    k.check = std::make_unique<keep::KeptCheck>(next->text, next->entry.name, k.pictures->loader());
  }
  if (!k.check->step(kCheckSlice)) return;
  for (Stored& game : k.games) {
    if (game.entry.name != k.checking) continue;
    const keep::Verdict& verdict = k.check->verdict();
    game.entry.state = verdict.good ? KeptEntry::State::good : KeptEntry::State::bad;
    game.entry.game = verdict.game;
    game.entry.problem = verdict.problem;
    game.text = std::string();
  }
  k.check.reset();
  tell();
}

// The session's recording up to now, with its end line, to the page.
void keepNow(const Session& session) {
  Keeper& k = keeper();
  const auto ticks = static_cast<std::uint32_t>(session.ticks());
  if (!k.on || ticks >= replay::kMaxTick) return;
  std::string text = k.sessionText + keep::endLine(ticks, session.game());
  std::string name = keep::keptName(unixMilliseconds(), k.tag);
  if (name == k.lastKept) name = keep::keptName(unixMilliseconds() + 1, k.tag);
  k.lastKept = name;
  k.keptHere.push_back(name);
  pageKeepGame(name.c_str(), text.c_str(), static_cast<int>(text.size()));
  add(std::move(name), std::move(text));
}

}  // namespace

void setPictures(const PictureLoader& pictures) {
  keeper().pictures = std::make_unique<keep::PictureCache>(pictures);
}

void sessionStarted(Session& session, std::uint32_t seed) {
  Keeper& k = keeper();
  k.sessionText.clear();
  k.watch = {};
  k.lastKept.clear();
  k.overlay.setRankLine({});
  if (k.tag.empty()) k.tag = std::to_string(seed % 1000000);
  // Recorded whether keeping is on or not, so that the setting turned on
  // keeps the game being played, from its Start.
  session.record(VENDRA_VERSION, seed);
}

void afterTick(Session& session) {
  Keeper& k = keeper();
  // A replay is not kept: what its session recorded is let go.
  if (session.replaying()) session.takeRecorded();
  if (session.recording() && !session.replaying()) {
    k.sessionText += session.takeRecorded();
    const auto ticks = static_cast<std::uint32_t>(session.ticks());
    const auto change = k.watch.observe(ticks, session.events(), session.game());
    if (change == keep::GameWatch::Change::started) k.overlay.setRankLine({});
    if (change == keep::GameWatch::Change::ended) keepNow(session);
  }
  checkSome();
}

void sessionEnds(Session& session) {
  Keeper& k = keeper();
  if (!session.recording() || session.replaying() || !k.watch.current()) return;
  k.sessionText += session.takeRecorded();  // the inputs since the last tick
  keepNow(session);
  k.watch = {};  // kept once
}

void replayStarted(Session& session, const std::string& name) {
  Keeper& k = keeper();
  if (name != k.watchNext) return;
  k.watchNext.clear();
  for (const Stored& game : k.games)
    if (game.entry.name == name && game.entry.state == KeptEntry::State::good)
      keep::runLeadIn(session, keep::watchFrom(game.entry.game.startTick));
}

const gfx::Bitmap& overlay(const Session& session, const gfx::Bitmap& picture) {
  if (session.replaying()) return picture;
  return keeper().overlay.apply(session.game(), picture);
}

}  // namespace vendra::web::kept

// A game the page kept earlier (IndexedDB), its text taken over and freed
// here: checked by replaying it, then listed.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeptAdd(char* text, int size, const char* name) {
  std::unique_ptr<char, decltype(&std::free)> bytes(text, &std::free);
  vendra::web::kept::add(name, std::string(text, static_cast<std::size_t>(std::max(size, 0))));
}

// The player deleted a kept game in the page.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeptForget(const char* name) {
  auto& games = vendra::web::kept::keeper().games;
  std::erase_if(games, [&](const auto& game) { return game.entry.name == name; });
  vendra::web::kept::tell();
}

// Keeping on or off (the page's setting): the game being played too, since
// the session is always recorded.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeepGames(int on) {
  vendra::web::kept::keeper().on = on != 0;
}

// The next replay is the kept game `name`: it starts shortly before its
// Start click.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeptWatchNext(const char* name) {
  vendra::web::kept::keeper().watchNext = name;
}
