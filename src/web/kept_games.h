// Every game played in the page, kept: the page's store of kept games
// (keep/store.h) is the browser's IndexedDB, through the page's script
// (page_keep.js). It hands the stored games over at every start, stores
// each game the keeper keeps and deletes what it no longer keeps; the
// keeper (keep/keeper.h, in Play) checks them a slice between ticks, and
// the list it makes is shown in the page as JSON made in one place.
#pragma once

#include <string>
#include <vector>

#include "keep/store.h"

namespace vendra::web {

class PageStore : public keep::KeptStore {
 public:
  void write(const std::string& name, std::string text) override;
  void remove(const std::string& name) override;
  keep::StoreNews takeNews() override;
  // The page's list, once every game is checked.
  void listed(const std::vector<keep::KeptEntry>& entries, bool settled) override;

  // What the page's script tells.
  void found(std::string name, std::string text);
  void foundAll() { news_.foundAll = true; }
  void failed(std::string name, std::string problem);

 private:
  keep::StoreNews news_;
};

// The one store of the page.
PageStore& pageStore();

}  // namespace vendra::web
