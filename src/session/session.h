// One game as a front end plays it: the game itself, its 15 ms clock,
// recording or playback, pause, what happens when the game raises an error,
// and what each tick produced (the picture, the events). The window, the
// page, vendra-sim's replays, the bot's tools and the fuzzers all drive the
// game through a session; a front end only turns its platform's events into
// inputs and commands, and shows the pictures and plays the sounds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/events.h"
#include "game/input.h"
#include "replay/replay.h"
#include "session/schedule.h"

namespace gfx {
class Bitmap;
}

namespace vendra {

// The game itself (game/game.h): only the files that read or call it need
// all of it.
class Game;

class Session {
 public:
  // What the front end does with an error the game raised in a call or a
  // tick: the window and the page show it, the runner tells it.
  using ErrorHandler = std::function<void(const std::string& message)>;

  // Takes over a started game (FormCreate done). With `onError`, an error
  // the game raises goes there and play goes on with the next input or
  // tick; without, it passes through to the caller (the fuzzers want to see
  // it). A tick that threw counts as run either way.
  explicit Session(std::unique_ptr<Game> game, ErrorHandler onError = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Game& game() { return *game_; }
  const Game& game() const { return *game_; }
  // Exit was clicked: the program ends.
  bool closed() const;

  // ---- recording --------------------------------------------------------
  // Keeps every input and tick from now on as a replay's text. The game has
  // not ticked yet and was started with `seed`.
  void record(std::string_view gameVersion, std::uint32_t seed);
  bool recording() const { return recorder_ != nullptr; }
  // The text made since the last take (empty when not recording).
  std::string takeRecorded();
  // The end line: nothing more is recorded.
  void finishRecording();

  // ---- playback ---------------------------------------------------------
  // Plays `reader`'s recording on the game, which was started with its seed
  // and has not ticked. From now on the player's inputs are ignored.
  void replay(std::unique_ptr<replay::Reader> reader);
  bool replaying() const { return player_ != nullptr; }
  const replay::Player& player() const { return *player_; }
  const replay::Reader& reader() const { return *reader_; }
  // Reads what the replay left unread (it stopped early: a checksum
  // differed, the game closed), checking every rule of the format, so that
  // a file is judged whole however far it played.
  void readRestOfReplay();
  // The replay has ended: its outcome, or a line of the file that broke the
  // format's rules (replayFailure()).
  bool replayOver() const;
  const std::optional<std::string>& replayFailure() const { return replayFailure_; }
  // How the replay stands or ended, in one line.
  std::string replayDescription() const;
  // Plays the replay's lines due before the next tick (inputs, checksums,
  // its end line) without running that tick: a replay stopped after a
  // number of ticks that is its whole length has then ended.
  void settleReplay();

  // ---- input ------------------------------------------------------------
  // An input from the player. Ignored while a replay plays. While paused,
  // releases and pointer moves still reach the game (they move nothing),
  // presses and clicks do not.
  void input(const Input& input);
  // Releases every key the session saw pressed and not yet released, as a
  // window that loses the keyboard does.
  void releaseKeys();

  // ---- the clock and pause ---------------------------------------------
  // The first tick is due at `firstTick`.
  void startClock(TickClock::time_point firstTick);
  TickClock::time_point deadline() const { return deadline_; }
  // Whether a tick is due at `now`: the clock started, not paused, the
  // replay (if any) not over.
  bool due(TickClock::time_point now) const;
  // Runs the tick if it is due at `now` and schedules the next one; true
  // when a tick ran.
  bool advance(TickClock::time_point now);
  // One tick now, whatever the clock (the runner, the tests). False when
  // nothing ran: the replay is over.
  bool tick();
  std::uint64_t ticks() const { return ticks_; }

  // No ticks while paused: nothing moves, and a recording records nothing,
  // so a replay of a game played with pauses is the same as without. The
  // clock starts afresh on resume.
  void pause();
  void resume(TickClock::time_point now);
  bool paused() const { return paused_; }

  // ---- what each tick produced -----------------------------------------
  // The events of the last tick and of the inputs before it, in order.
  std::span<const GameEvent> events() const { return events_; }
  // Called with each finished picture.
  void onPicture(std::function<void(const gfx::Bitmap&)> show);
  // Off, ticks run every rule and random draw but write no pixel and show
  // no picture: a replay checked headless.
  void drawPixels(bool on);

 private:
  template <typename Call>
  void guarded(Call&& call);
  void runTick();
  void ticked();
  bool stepReplay(bool runTheTick = true);

  std::unique_ptr<Game> game_;
  ErrorHandler onError_;
  std::unique_ptr<replay::Recorder> recorder_;
  std::unique_ptr<replay::Reader> reader_;
  std::unique_ptr<replay::Player> player_;
  std::optional<std::string> replayFailure_;
  std::vector<int> heldKeys_;
  std::vector<GameEvent> events_;
  bool clockStarted_ = false;
  bool paused_ = false;
  TickClock::time_point deadline_{};
  std::uint64_t ticks_ = 0;
};

}  // namespace vendra
