// The board beside Play, as a front end sets it up: the Link (sessions,
// sending, the outbox, leaving), the board's panels, the store that hands
// ended games to the Link, and the layers over Play's picture. A front end
// makes one for the whole run (nothing of it when there is no board's
// address), asks it for each game session's seed before FormCreate (at
// most a second), gives Play its store, attaches each Play, and calls
// frame() once a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "board_client/board_screen.h"
#include "board_client/layers.h"
#include "board_client/link.h"
#include "board_client/sending_store.h"
#include "play/play.h"

namespace vendra::board {

struct BoardChoices {
  bool send = false;  // `board_send`: off until the player turns it on
  std::string key;    // the player's key as kept (a new one is made when it is not valid)
  std::string name;   // the settings' `name`
};

// The panels' steering for the words at their foot, by the device used.
inline BoardScreen::Steering steeringOf(Device device) {
  return device == Device::touch ? BoardScreen::Steering::touch
         : device == Device::pad ? BoardScreen::Steering::pad
                                 : BoardScreen::Steering::keys;
}

class BoardPlay {
 public:
  // `inner`: the front end's own store for kept games. `ports.forgetKey`
  // also tells the front end to forget the key it keeps; `keyMade` is told
  // a new key once, to keep it.
  BoardPlay(std::shared_ptr<Transport> transport, keep::KeptStore& inner, BoardChoices choices,
            Outbox outbox, LinkPorts ports, std::function<void(const std::string& key)> keyMade);
  ~BoardPlay();

  // The store to give Play as Ports.store.
  keep::KeptStore& store() { return store_; }
  Link& link() { return link_; }
  BoardScreen& screen() { return screen_; }

  // The front end plays a game chosen on the panels (as Watch plays a kept
  // one) when it is of this `gameVersion` and a sound replay; else the
  // panel says why and stays. Without this, Enter on a line does nothing.
  void canWatch(std::string gameVersion);
  // A replay chosen on the panels is being watched, or the watch is over:
  // nothing is asked of the board or sent meanwhile, and the game session
  // after it begins with beginSession().
  void setWatching(bool on) { link_.setWatching(on); }

  // Options: sending turned on or off (on again after leaving the board: a
  // new key, a new player); the name changed.
  void setSend(bool on);
  void setName(std::string name) { link_.setName(std::move(name)); }

  // A game session begins (`daily`: the day's challenge). Then, each frame
  // until it is not `asking`: sessionStart(); online: its seed() goes to
  // FormCreate and, for a daily one, dailyStart() before the first tick.
  void beginSession(bool daily, std::int64_t now) { link_.beginSession(daily, now); }
  Link::Start sessionStart(std::int64_t now) { return link_.sessionStart(now); }
  // The day's challenge from the menu screen, beside the game session
  // under way (see Link::askDaily): then, each frame until it is not
  // `asking`, dailyStart(); online: seed() goes to a fresh game's FormCreate.
  void askDaily(std::int64_t now) { link_.askDaily(now); }
  Link::Start dailyStart(std::int64_t now) { return link_.dailyStart(now); }
  std::uint32_t seed() const { return link_.session() ? link_.session()->seed : 0; }
  void dailyStart(play::Play& play) const;

  // Layers onto `play`, and off again before it goes.
  void attach(play::Play& play);
  void detach(play::Play& play);

  // Once a frame: the answers taken in. A game to watch from the board, when
  // one came (the front end plays it as Watch plays a kept game, and says
  // it is watching). While it is fetched nothing is asked of the board or
  // sent, as while it is watched; when the panel stays (the fetch failed,
  // or the player went back) the game session under way goes on asking.
  std::optional<std::string> frame(std::int64_t now);

 private:
  Link link_;
  SendingStore store_;
  BoardScreen screen_;
  RankLineLayer rankLine_;
  BoardLayer panels_;
  const play::Play* attached_ = nullptr;
  // Watching as it stood before a game chosen on the panels was fetched.
  std::optional<bool> watchingBeforeFetch_;
  std::function<void(const std::string& key)> keyMade_;
};

}  // namespace vendra::board
