// Where Play's kept games meet the board: a store for kept games that
// passes everything on to the front end's own store and, when the keeper
// writes a game that reached its game over, hands its file to the Link to
// be sent. A game kept as it stood (the program ended during it) is not
// sent: the board takes only games that ended. Nothing of Play changes.
#pragma once

#include <functional>
#include <string>

#include "board_client/link.h"
#include "keep/store.h"

namespace vendra::board {

class SendingStore : public keep::KeptStore {
 public:
  // `ended` says whether the game being kept now reached its game over (the
  // keeper knows: it may keep one after the player left its screen).
  SendingStore(keep::KeptStore& inner, Link& link, std::function<bool()> ended)
      : inner_(inner), link_(link), ended_(std::move(ended)) {}

  void write(const std::string& name, std::string text) override {
    if (ended_ && ended_()) link_.gameEnded(name, text);
    inner_.write(name, std::move(text));
  }
  void remove(const std::string& name) override { inner_.remove(name); }
  keep::StoreNews takeNews() override { return inner_.takeNews(); }
  void listed(const std::vector<keep::KeptEntry>& entries, bool settled) override {
    inner_.listed(entries, settled);
  }

 private:
  keep::KeptStore& inner_;
  Link& link_;
  std::function<bool()> ended_;
};

// The day's challenge starts at one point for everyone: the pointer on
// Start and a click, before the first tick. A front end gives these to the
// game of a daily session before its first tick.
inline constexpr int kDailyStartX = 79;
inline constexpr int kDailyStartY = 563;

}  // namespace vendra::board
