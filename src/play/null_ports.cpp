// The ports where nothing is shown, heard or written to a disk.
#include "play/null_ports.h"

#include <utility>

namespace vendra::play {

void MemoryStore::write(const std::string& name, std::string text) {
  if (failAll || failing.contains(name)) {
    failed_.push_back({name, "cannot write '" + name + "': no room"});
    return;
  }
  games[name] = std::move(text);
}

void MemoryStore::remove(const std::string& name) {
  games.erase(name);
  removed.push_back(name);
}

keep::StoreNews MemoryStore::takeNews() {
  keep::StoreNews news;
  if (!told_) {
    told_ = true;
    news.found = std::move(found);
    found.clear();
    news.foundAll = true;
  }
  news.failed = std::move(failed_);
  failed_.clear();
  return news;
}

}  // namespace vendra::play
