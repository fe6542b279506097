// The board beside Play.
#include "board_client/board_play.h"

#include <new>

#include "board_client/player_key.h"
#include "game/game.h"
#include "game/world.h"
#include "replay/replay.h"
#include "session/session.h"

namespace vendra::board {

namespace {

// Runs while `link_` is being built, before `keyMade_` exists, which is why the callback is a
// parameter. If no key can be made, the empty one is returned and the callback is not told.
std::string keyFor(const BoardChoices& choices,
                   const std::function<void(const std::string&)>& keyMade) {
  if (validPlayerKey(choices.key)) return choices.key;
  std::string key = makePlayerKey();
  if (!key.empty() && keyMade) keyMade(key);
  return key;
}

// Why `replay` cannot be watched by this game of `gameVersion`; empty: it can.
std::string watchProblem(const std::string& replay, const std::string& gameVersion) {
  try {
    replay::Reader reader(replay, "the game");
    // Reads the replay to its end before the header is compared, so a replay that fails to read is
    // reported as such even when its version differs too.
    reader.drain();
    if (reader.header().gameVersion != gameVersion)
      return "That game was played on version " + reader.header().gameVersion +
             " of the game; this is " + gameVersion + ".";
  } catch (const replay::ReplayError& error) {
    return std::string("That game does not replay: ") + error.what();
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a line on the panel instead of an exception out of the frame.
    return "That game is too large to replay.";
  }
  return {};
}

}  // namespace

// The order of the members in the class matters: the store and the rank line take `link_`, the
// screen takes its client and the panels take the screen. `keyMade` is moved last, after keyFor()
// has used it.
BoardPlay::BoardPlay(std::shared_ptr<Transport> transport, keep::KeptStore& inner,
                     BoardChoices choices, Outbox outbox, LinkPorts ports,
                     std::function<void(const std::string& key)> keyMade)
    : link_(Client(std::move(transport), keyFor(choices, keyMade)), std::move(outbox),
            std::move(ports)),
      store_(inner, link_,
             [this] {
               // Asked later, through `this`, so it follows whichever Play is attached at that
               // time; with none, or one without a keeper, the answer is false.
               return attached_ && attached_->keeper() && attached_->keeper()->keptGameOver();
             }),
      screen_(link_.client()),
      rankLine_(link_),
      panels_(screen_),
      keyMade_(std::move(keyMade)) {
  link_.setSending(choices.send);
  link_.setName(std::move(choices.name));
  // Off until canWatch() supplies the version to check against.
  screen_.setWatchable(false);
}

void BoardPlay::canWatch(std::string gameVersion) {
  // The lambda owns its copy of the version, as the screen keeps it after this call returns.
  screen_.setWatchable(true, [version = std::move(gameVersion)](const std::string& replay) {
    return watchProblem(replay, version);
  });
}

BoardPlay::~BoardPlay() = default;

void BoardPlay::setSend(bool on) {
  if (on && !link_.client().hasKey()) {
    // The key was forgotten on leaving the board: joining again is as a
    // new player, with a new key kept as the first one was.
    std::string key = makePlayerKey();
    // Without a key nothing changes: sending stays as it was.
    if (key.empty()) return;
    // Told before the next line moves the key away.
    if (keyMade_) keyMade_(key);
    link_.client().setKey(std::move(key));
  }
  link_.setSending(on);
}

void BoardPlay::dailyStart(play::Play& play) const {
  // Does nothing offline or in an ordinary session, so it may be called without asking first.
  if (!link_.session() || !link_.session()->daily) return;
  // The move comes first because the click carries no position of its own.
  play.input(Input::mouseMove(kDailyStartX, kDailyStartY), Device::keyboard);
  play.input(Input::click(), Device::keyboard);
}

void BoardPlay::attach(play::Play& play) {
  attached_ = &play;
  play.addLayer(rankLine_, play::Tier::keep);
  play.addLayer(panels_, play::Tier::menu);
}

void BoardPlay::detach(play::Play& play) {
  play.removeLayer(rankLine_);
  play.removeLayer(panels_);
  // If another Play was attached since, that one stays.
  if (attached_ == &play) attached_ = nullptr;
}

std::optional<std::string> BoardPlay::frame(std::int64_t now) {
  // Saved once per fetch. Without the second test the next frame would save the true set here, and
  // watching would stay on after the fetch.
  if (screen_.fetching() && !watchingBeforeFetch_) {
    watchingBeforeFetch_ = link_.watching();
    link_.setWatching(true);
  }
  link_.update(now);
  screen_.update();
  // After screen_.update(), which can end the fetch, so the old state is back in the same frame.
  // This happens on success too; the front end then says itself that it is watching.
  if (watchingBeforeFetch_ && !screen_.fetching()) {
    link_.setWatching(*watchingBeforeFetch_);
    watchingBeforeFetch_.reset();
  }
  return screen_.takeReplay();
}

}  // namespace vendra::board
