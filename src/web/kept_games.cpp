// The page's store of kept games (see kept_games.h).
#include "web/kept_games.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "keep/index.h"
#include "keep/keeper.h"

// What the page provides (page_keep_library.js).
extern "C" {
void pageKeepGame(const char* name, const char* text, int size);
void pageKeptList(const char* json);
void pageKeptDelete(const char* name);
void pageKeptRemember(const char* name, const char* line);
}

namespace vendra::web {

void PageStore::write(const std::string& name, std::string text) {
  pageKeepGame(name.c_str(), text.c_str(), static_cast<int>(text.size()));
}

void PageStore::remove(const std::string& name) {
  pageKeptDelete(name.c_str());
}

keep::StoreNews PageStore::takeNews() {
  keep::StoreNews news = std::move(news_);
  news_ = {};
  return news;
}

void PageStore::listed(const std::vector<keep::KeptEntry>& entries, bool settled) {
  // What is known is shown at once: the list as found, each game found to
  // replay as it comes, and every change once the list has settled; not
  // each of a thousand files found not to (a list of thousands is no small
  // redraw).
  const auto good = static_cast<std::size_t>(std::count_if(
      entries.begin(), entries.end(),
      [](const keep::KeptEntry& entry) { return entry.state == keep::KeptEntry::State::good; }));
  if (settled || shown_.empty() || good != shownGood_) {
    std::string json = keep::listJson(entries);
    if (json != shown_) {
      shown_ = std::move(json);
      shownGood_ = good;
      pageKeptList(shown_.c_str());
    }
  }
  for (const keep::KeptEntry& entry : entries) {
    if (!entry.print) continue;
    std::string line = keep::indexText({entry});
    line = line.substr(line.find('\n') + 1);
    line.pop_back();
    std::string& stored = remembered_[entry.name];
    if (stored == line) continue;
    stored = line;
    pageKeptRemember(entry.name.c_str(), line.c_str());
  }
}

void PageStore::found(std::string name, std::string text, const std::string& remembered) {
  std::optional<keep::KeptEntry> said;
  if (!remembered.empty()) {
    const keep::IndexRead read = keep::parseIndex("vendra-kept 2\n" + remembered + "\n");
    const auto entry = read.entries.find(name);
    if (entry != read.entries.end()) said = entry->second;
    remembered_[name] = remembered;
  }
  news_.found.push_back({std::move(name), std::move(text), std::move(said)});
}

void PageStore::failed(std::string name, std::string problem) {
  news_.failed.push_back({std::move(name), std::move(problem)});
}

PageStore& pageStore() {
  static PageStore* one = new PageStore();
  return *one;
}

}  // namespace vendra::web

// A game the page kept earlier (IndexedDB), its text taken over and freed
// here: checked by replaying it, then listed.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeptAdd(char* text, int size, const char* name,
                                                   const char* remembered) {
  std::unique_ptr<char, decltype(&std::free)> bytes(text, &std::free);
  vendra::web::pageStore().found(
      name, std::string(text, static_cast<std::size_t>(std::max(size, 0))), remembered);
}

// Every stored game has been handed over (or the browser's storage could
// not be opened): the list can be made.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeptLoaded() {
  vendra::web::pageStore().foundAll();
}

// The browser's storage refused the game `name`.
extern "C" EMSCRIPTEN_KEEPALIVE void vendraKeptFailed(const char* name, const char* problem) {
  vendra::web::pageStore().failed(name, problem);
}
