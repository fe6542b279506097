// One game as a front end plays it (see session.h).
#include "session/session.h"

#include <algorithm>
#include <exception>

#include "game/game.h"

namespace vendra {

namespace {

// The most keys the session keeps as held; a key pressed beyond them is
// still handed to the game, only not released by releaseKeys().
constexpr std::size_t kMaxHeldKeys = 64;

}  // namespace

Session::Session(std::unique_ptr<Game> game, ErrorHandler onError)
    : game_(std::move(game)), onError_(std::move(onError)) {
  events_.reserve(EventLog::kCapacity);
}

// Defined here, where Game is a complete type: the header only declares it, and unique_ptr needs
// the whole type to delete it.
Session::~Session() = default;

bool Session::closed() const {
  return game_->Closed;
}

void Session::drawPixels(bool on) {
  game_->DrawsPixels = on;
}

template <typename Call>
void Session::guarded(Call&& call) {
  if (!onError_) {
    call();
    return;
  }
  try {
    call();
  } catch (const std::exception& error) {
    onError_(error.what());
  } catch (...) {
    onError_("an unknown error occurred");
  }
}

void Session::record(std::string_view gameVersion, std::uint32_t seed) {
  recorder_ = std::make_unique<replay::Recorder>(*game_, gameVersion, seed);
}

std::string Session::takeRecorded() {
  return recorder_ ? recorder_->takePending() : std::string();
}

void Session::finishRecording() {
  if (recorder_) recorder_->finish();
}

void Session::replay(std::unique_ptr<replay::Reader> reader) {
  reader_ = std::move(reader);
  player_ = std::make_unique<replay::Player>(*game_, *reader_);
  replayFailure_.reset();
}

// A broken line found here sets replayFailure_, which then takes the place of the player's outcome
// in replayDescription().
void Session::readRestOfReplay() {
  if (!reader_ || replayFailure_) return;
  try {
    reader_->drain();
  } catch (const replay::ReplayError& error) {
    replayFailure_ = error.what();
  }
}

bool Session::replayOver() const {
  return player_ && (player_->over() || replayFailure_);
}

std::string Session::replayDescription() const {
  if (!player_) return {};
  if (replayFailure_) return *replayFailure_;
  return replay::describeOutcome(*player_);
}

// A repeated keyDown is kept once in heldKeys_ but still goes to the game each time. The recorder
// gets the input before the game does, so it is recorded even when the game throws on it.
void Session::input(const Input& input) {
  if (player_) return;  // the recording plays the game
  if (paused_ && (input.kind == Input::Kind::keyDown || input.kind == Input::Kind::click)) return;
  if (input.kind == Input::Kind::keyDown) {
    if (std::find(heldKeys_.begin(), heldKeys_.end(), input.a) == heldKeys_.end() &&
        heldKeys_.size() < kMaxHeldKeys)
      heldKeys_.push_back(input.a);
  } else if (input.kind == Input::Kind::keyUp) {
    std::erase(heldKeys_, input.a);
  }
  if (recorder_) recorder_->input(input);
  guarded([&] { game_->handle(input); });
}

void Session::releaseKeys() {
  // The list is moved out first because input() erases from heldKeys_ while this loop runs.
  const std::vector<int> held = std::move(heldKeys_);
  heldKeys_.clear();
  for (const int key : held) input(Input::keyUp(key));
}

void Session::startClock(TickClock::time_point firstTick) {
  deadline_ = firstTick;
  clockStarted_ = true;
}

// Without clockStarted_, the default deadline_ would lie at the clock's epoch and a tick would
// count as due before startClock().
bool Session::due(TickClock::time_point now) const {
  return clockStarted_ && !paused_ && !replayOver() && now >= deadline_;
}

bool Session::advance(TickClock::time_point now) {
  if (!due(now)) return false;
  const bool ran = tick();
  // From the moment the tick ended: after a long one (an error box held it)
  // the next comes a period later, not at once.
  deadline_ = nextDeadline(deadline_, std::max(now, TickClock::now()));
  return ran;
}

bool Session::tick() {
  events_.clear();
  if (player_) return stepReplay();
  runTick();
  return true;
}

void Session::runTick() {
  // The tick counts, and is recorded, also when it threw.
  struct Counted {
    Session& session;
    // The destructor runs on a normal return and while an exception passes through, so ticked()
    // follows the timer call either way.
    ~Counted() { session.ticked(); }
  } counted{*this};
  guarded([this] { game_->Timer1Timer(); });
}

void Session::ticked() {
  ++ticks_;
  if (recorder_) recorder_->ticked();
  if (player_) player_->ticked();
  // Events of inputs made since the last tick are still in the game's log, so they are copied
  // along with this tick's; clearing the log then starts the next tick's share.
  const std::span<const GameEvent> happened = game_->Events.events();
  events_.insert(events_.end(), happened.begin(), happened.end());
  game_->Events.clear();
}

void Session::settleReplay() {
  if (player_) stepReplay(false);
}

// Hands the game each input the player gives until a tick or the end comes: two inputs and then a
// tick mean two handle() calls and one runTick(). With runTheTick false it stops at the tick, and
// ticked() is not called.
bool Session::stepReplay(bool runTheTick) {
  if (replayOver()) return false;
  try {
    for (;;) {
      const replay::Player::Next next = player_->next();
      switch (next.what) {
        case replay::Player::Next::What::input:
          guarded([&] { game_->handle(next.input); });
          break;
        case replay::Player::Next::What::tick:
          if (!runTheTick) return false;
          runTick();
          return true;
        case replay::Player::Next::What::over:
          return false;
      }
    }
  } catch (const replay::ReplayError& error) {
    // Kept as the outcome: replayOver() is true from here on, so due() and later steps return
    // false.
    replayFailure_ = error.what();
    return false;
  }
}

void Session::pause() {
  paused_ = true;
}

void Session::resume(TickClock::time_point now) {
  // A resume without a pause must not push the running deadline back.
  if (!paused_) return;
  paused_ = false;
  // The old deadline passed during the pause; keeping it would make a tick due at once.
  deadline_ = now + kTickPeriod;
}

void Session::onPicture(std::function<void(const gfx::Bitmap&)> show) {
  game_->OnPresent = std::move(show);
}

}  // namespace vendra
