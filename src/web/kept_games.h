// Every game played in the page, kept: the page's store of kept games
// (keep/store.h) is the browser's IndexedDB, through the page's script
// (page_keep.js). It hands the stored games over at every start, stores
// each game the keeper keeps and deletes what it no longer keeps; the
// keeper (keep/keeper.h, in Play) checks them a slice between ticks, and
// the list it makes is shown in the page as JSON made in one place.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "keep/store.h"

namespace vendra::web {

class PageStore : public keep::KeptStore {
 public:
  void write(const std::string& name, std::string text) override;
  void remove(const std::string& name) override;
  keep::StoreNews takeNews() override;
  // The page's list, as far as it is known: the games being checked are
  // listed as such. A verdict not yet stored beside its game is stored.
  void listed(const std::vector<keep::KeptEntry>& entries, bool settled) override;

  // What the page's script tells: a stored game, with the line its last
  // check left beside it (the index's form, keep/index.h), if any.
  void found(std::string name, std::string text, const std::string& remembered);
  void foundAll() { news_.foundAll = true; }
  void failed(std::string name, std::string problem);

 private:
  keep::StoreNews news_;
  std::map<std::string, std::string> remembered_;  // what is stored beside each game
  std::string shown_;                              // the list as the page shows it
  std::size_t shownGood_ = 0;                      // the games in it found to replay
};

// The one store of the page.
PageStore& pageStore();

}  // namespace vendra::web
