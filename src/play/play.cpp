// Play: what a tick gives, assembled once (see play.h).
#include "play/play.h"

#include <algorithm>

#include "game/game.h"
#include "gfx/banner.h"
#include "gfx/notice.h"
#include "session/session.h"

namespace vendra::play {

std::string_view muteNotice(bool heard, bool muted) {
  return !heard ? "No sound device" : muted ? "Sound off" : "Sound on";
}

std::pair<std::string, std::string> replayEndNotice(const Session& session) {
  using Outcome = replay::Player::Outcome;
  std::string heading = "Replay finished";
  if (session.replayFailure())
    heading = "The replay file breaks off";
  else if (session.player().outcome() == Outcome::mismatch ||
           session.player().outcome() == Outcome::closed)
    heading = "The replay parts ways with the game";
  else if (session.player().outcome() == Outcome::cutShort)
    heading = "The replay ends early";
  // A game's end, or the menu where no game was under way.
  const Game& game = session.game();
  if (game.Level <= 0) return {heading, {}};
  return {heading, "score " + std::to_string(game.Score) + ", level " + std::to_string(game.Level)};
}

// ---- the built-in layers ------------------------------------------------------

// The top of the GAME OVER panel as the game draws it, at (300, 200).
constexpr int kGameOverTop = 200;

// "Paused - press P or click to go on", after the device that paused.
class Play::PauseNotice : public Layer {
 public:
  explicit PauseNotice(const std::unique_ptr<Controls>& controls) : controls_(controls) {}
  bool shows(const LayerView& view) const override { return on && view.session.paused(); }
  void draw(gfx::Bitmap& picture, const LayerView&) const override {
    gfx::drawNotice(picture, pausedNotice(controls_->pausedBy()));
  }
  bool on = true;

 private:
  const std::unique_ptr<Controls>& controls_;
};

// How a replay ended (or the first checksum that differed), over its last
// picture.
class Play::ReplayEndNotice : public Layer {
 public:
  bool shows(const LayerView& view) const override {
    return on && view.session.replaying() && view.session.replayOver();
  }
  void draw(gfx::Bitmap& picture, const LayerView& view) const override {
    const auto [heading, text] = replayEndNotice(view.session);
    // Below where the game draws its GAME OVER panel, which it would
    // otherwise cover in part: a replay ends at a game over, or at the
    // click past it with the panel still on the picture.
    const int top = kGameOverTop + view.session.game().GameOverPanel.height() + 8;
    gfx::drawTitledNotice(picture, heading, text, top);
  }
  bool on = true;
};

// The kept games' lines: the menu's best scores, the game-over rank.
class Play::KeepLines : public Layer {
 public:
  explicit KeepLines(const keep::Keeper& keeper) : keeper_(keeper) {}
  bool shows(const LayerView& view) const override {
    return !view.session.replaying() && keeper_.overlay().shows(view.session.game());
  }
  void draw(gfx::Bitmap& picture, const LayerView& view) const override {
    keeper_.overlay().draw(picture, view.session.game());
  }

 private:
  const keep::Keeper& keeper_;
};

// M's word at the top for a moment.
class Play::MuteNotice : public Layer {
 public:
  bool shows(const LayerView& view) const override { return ends && view.now < *ends; }
  void draw(gfx::Bitmap& picture, const LayerView&) const override {
    gfx::drawBanner(picture, text);
  }
  std::optional<TickClock::time_point> changesAt() const override { return ends; }

  std::optional<TickClock::time_point> ends;
  std::string_view text;
};

// ---- Play -------------------------------------------------------------------------

Play::Play(std::unique_ptr<Session> session, Ports ports, Options options)
    : session_(std::move(session)),
      ports_(ports),
      options_(std::move(options)),
      muted_(options_.muted),
      pauseNotice_(std::make_unique<PauseNotice>(controls_)),
      replayEndNotice_(std::make_unique<ReplayEndNotice>()),
      muteNotice_(std::make_unique<MuteNotice>()),
      composed_(std::move(options_.canvas)) {
  replayEndNotice_->on = options_.replayEndNotice;
  if (options_.keep && ports_.store) {
    keeper_ = std::make_unique<keep::Keeper>(*ports_.store, options_.keep->pictures,
                                             options_.keep->say, options_.keep->keeper);
    keepLines_ = std::make_unique<KeepLines>(*keeper_);
  }
  // The order the front ends have always drawn in.
  layers_.emplace_back(Tier::notice, pauseNotice_.get());
  layers_.emplace_back(Tier::notice, replayEndNotice_.get());
  if (keepLines_) layers_.emplace_back(Tier::keep, keepLines_.get());
  layers_.emplace_back(Tier::banner, muteNotice_.get());
  ports_.speaker.setMuted(muted_);
  attach();
}

Play::~Play() = default;

void Play::attach() {
  session_->onPicture([this](const gfx::Bitmap&) { presented_ = true; });
  controls_ = std::make_unique<Controls>(*session_, [this] { compose(); });
  replayEndTold_ = false;
  if (keeper_) keeper_->sessionStarted();
}

void Play::input(const Input& input, Device device) {
  if (ended_) return;
  controls_->input(input, device);
}

void Play::pads(std::span<const PadState> pads) {
  if (ended_) return;
  controls_->pads(pads);
}

void Play::command(const Command& command) {
  if (ended_) return;
  switch (command.kind) {
    case Command::Kind::togglePause:
      controls_->togglePause(command.device);
      break;
    case Command::Kind::focusLost:
      controls_->focusLost();
      break;
    case Command::Kind::keysLost:
      controls_->keysLost();
      break;
    case Command::Kind::toggleMute:
      muted_ = !muted_;
      ports_.speaker.setMuted(muted_);
      muteNotice_->text = muteNotice(ports_.speaker.heard(), muted_);
      muteNotice_->ends = TickClock::now() + kMuteNoticeTime;
      compose();
      break;
  }
}

// ---- the clock ----------------------------------------------------------------------

void Play::startClock(TickClock::time_point firstTick) {
  session_->startClock(firstTick);
  handOver();
}

Advanced Play::advance(TickClock::time_point now) {
  Advanced result;
  if (ended_) return result;
  expireLayers(now);
  result.ticked = session_->advance(now);
  afterTick(result);
  return result;
}

Advanced Play::tick() {
  Advanced result;
  if (ended_) return result;
  expireLayers(TickClock::now());
  if (!session_->paused()) result.ticked = session_->tick();
  afterTick(result);
  return result;
}

void Play::expireLayers(TickClock::time_point now) {
  // A notice that ran out is taken off the picture.
  if (muteNotice_->ends && now >= *muteNotice_->ends) {
    muteNotice_->ends.reset();
    presented_ = true;
  }
}

void Play::afterTick(Advanced& result) {
  if (result.ticked) {
    cues_.clear();
    cueMaker_.cues(session_->events(), cues_);
    for (const sound::Cue& cue : cues_) ports_.speaker.cue(cue);
    const Game& game = session_->game();
    ports_.speaker.engine(sound::engineCue(game.GameState, game.Plane.Speed));
  }
  handOver();
  if (keeper_) {
    keeper_->afterTick(*session_);
    keeper_->step();
  }
  if (session_->replaying() && session_->replayOver() && !replayEndTold_) {
    replayEndTold_ = true;
    result.replayEnded = true;
    presented_ = true;
  }
  if (presented_) compose();
  result.closed = session_->closed() && !session_->replaying();
}

void Play::handOver() {
  if (!session_->recording()) return;
  const std::string text = session_->takeRecorded();
  if (text.empty()) return;
  // What a replaying session recorded is let go: a replay is not kept.
  if (keeper_ && !session_->replaying()) keeper_->recorded(text);
  if (ports_.recording) ports_.recording->append(text);
}

std::optional<TickClock::time_point> Play::wakeAt() const {
  std::optional<TickClock::time_point> at;
  const auto sooner = [&at](TickClock::time_point t) {
    if (!at || t < *at) at = t;
  };
  if (!ended_ && !session_->paused() && !session_->replayOver()) sooner(session_->deadline());
  for (const auto& [tier, layer] : layers_)
    if (const auto change = layer->changesAt()) sooner(*change);
  return at;
}

// ---- pictures ------------------------------------------------------------------------

void Play::redraw() {
  compose();
}

void Play::addLayer(Layer& layer, Tier tier) {
  const auto above = std::find_if(layers_.begin(), layers_.end(),
                                  [tier](const auto& entry) { return entry.first > tier; });
  layers_.insert(above, {tier, &layer});
}

void Play::removeLayer(const Layer& layer) {
  std::erase_if(layers_, [&layer](const auto& entry) { return entry.second == &layer; });
}

void Play::setPauseNotice(bool on) {
  pauseNotice_->on = on;
}

void Play::compose() {
  presented_ = false;
  const LayerView view{*session_, TickClock::now()};
  const gfx::Bitmap& picture = session_->game().BackBuffer;
  bool copied = false;
  for (const auto& [tier, layer] : layers_) {
    if (!layer->shows(view)) continue;
    if (!copied) {
      composed_ = picture;  // the same size every time: no new memory
      copied = true;
    }
    layer->draw(composed_, view);
  }
  ports_.screen.show(copied ? composed_ : picture);
}

// ---- the session's end ------------------------------------------------------------------

void Play::replaceSession(std::unique_ptr<Session> next) {
  if (keeper_ && !ended_) {
    handOver();
    keeper_->sessionEnds(*session_);
  }
  controls_.reset();
  session_ = std::move(next);
  attach();
}

void Play::end() {
  if (ended_) return;
  ended_ = true;
  if (!keeper_) return;
  handOver();  // the inputs since the last tick belong to the game kept
  keeper_->sessionEnds(*session_);
  if (options_.keep->checkOwnGamesAtEnd) keeper_->finish();
}

}  // namespace vendra::play
