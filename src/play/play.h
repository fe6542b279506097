// Play: everything a front end would otherwise assemble for itself from what
// a tick gives, written once on the session. It owns the session, the
// controls mapping and pause, the sound cues, the kept-games keeper and
// every notice, and composes the finished picture in one order, over one
// copy of the game's. It talks to the platform through ports (play/ports.h).
// A front end is then: platform events in (inputs, pad states, commands),
// pictures, sounds and stored files out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/input.h"
#include "game/picture_loader.h"
#include "gfx/bitmap.h"
#include "keep/keeper.h"
#include "play/layer.h"
#include "play/ports.h"
#include "session/controls.h"
#include "session/schedule.h"
#include "sound/cues.h"

namespace vendra {
class Session;
}

namespace vendra::play {

// What the player asks of the front end rather than of the game, as values.
struct Command {
  enum class Kind : std::uint8_t {
    togglePause,  // P, Pause, a pad's Start, the page's pause control
    focusLost,    // the window lost the keyboard, the page went out of sight
    keysLost,     // every key let go (an element of the page took the keyboard)
    toggleMute,   // M: sound off or on, with a notice
  };
  Kind kind;
  Device device = Device::keyboard;  // what asked, for the words of a notice
};

// How long M's notice stays over the picture.
inline constexpr std::chrono::milliseconds kMuteNoticeTime{1500};
// M's notice.
std::string_view muteNotice(bool heard, bool muted);
// The notice over a replay's last picture: how it ended as a heading, the
// game's score and level under it; the checksums are stderr's affair.
std::pair<std::string, std::string> replayEndNotice(const Session& session);

// What one look at the clock did, for the front end's own part.
struct Advanced {
  bool ticked = false;       // a tick ran
  bool replayEnded = false;  // the replay has just ended (its outcome is shown)
  bool closed = false;       // Exit was clicked: the program (the page's game) ends
};

struct Options {
  // Sound starts off (--mute, the page's remembered choice).
  bool muted = false;
  // Writes how a replay ended over its last picture (the window); the page
  // says it in a line of its own beside the picture.
  bool replayEndNotice = true;
  // Every game is kept through the ports' store, its checks' games starting
  // with these pictures. Nothing: no game is kept.
  struct Keep {
    PictureLoader pictures;
    keep::Keeper::Say say;
    keep::Keeper::Options keeper;
    // At the end this run's own games are checked, for the store's summary
    // (the desktop's index); the page, being left, has no time for it.
    bool checkOwnGamesAtEnd = true;
  };
  std::optional<Keep> keep;
  // A picture of the game's size for the layers to be drawn on, made ahead
  // (the window makes it on the thread that loads the pictures, so that the
  // first picture does not wait for its memory); empty: made when first
  // needed.
  gfx::Bitmap canvas;
};

class Play {
 public:
  // Takes over `session` (a started game, recording or replaying as the
  // front end set it up). The ports outlive the Play.
  Play(std::unique_ptr<Session> session, Ports ports, Options options = {});
  ~Play();
  Play(const Play&) = delete;
  Play& operator=(const Play&) = delete;

  Session& session() { return *session_; }
  const Session& session() const { return *session_; }
  // Null when games are not kept.
  keep::Keeper* keeper() { return keeper_.get(); }
  const keep::Keeper* keeper() const { return keeper_.get(); }
  bool muted() const { return muted_; }

  // ---- platform events in -------------------------------------------------
  // A key or the pointer in the game's terms. A click while paused goes on
  // instead of reaching the game.
  void input(const Input& input, Device device);
  // Every pad's state now (the page's touch controls among them).
  void pads(std::span<const PadState> pads);
  void command(const Command& command);

  // ---- the clock ------------------------------------------------------------
  void startClock(TickClock::time_point firstTick);
  // Runs the tick if it is due at `now`, then, in one order: the sound, the
  // recorded text to the keeper and the recording, the keeper (a game that
  // ended, a slice of checks), a replay's end; then the picture. A layer
  // that ran out by `now` is taken off the picture.
  Advanced advance(TickClock::time_point now);
  // One tick now whatever the clock (a page under test), none while paused,
  // followed by the same order.
  Advanced tick();
  // When the front end must look at the clock again: the next tick, or a
  // layer that changes by itself; nothing while only an event can change
  // anything (paused, a replay over).
  std::optional<TickClock::time_point> wakeAt() const;

  // ---- pictures out -----------------------------------------------------------
  // Shows the picture again (the window changed its size, was uncovered).
  void redraw();
  // A layer of the front end's (menus, the hit cue), over the built-in
  // layers of its tier and below those of the tiers above. It outlives the
  // Play or is removed first.
  void addLayer(Layer& layer, Tier tier);
  void removeLayer(const Layer& layer);
  // Whether a pause shows the pause notice; off where a pause menu shows
  // in its place.
  void setPauseNotice(bool on);

  // ---- the session's end ------------------------------------------------------
  // Another session in place of this one (the page's fresh game, a replay
  // chosen): the game under way is kept first.
  void replaceSession(std::unique_ptr<Session> next);
  // The program ends, or the page is left: a game under way is kept as it
  // stands and the keeper finishes. Nothing is played afterwards.
  void end();

 private:
  class PauseNotice;
  class ReplayEndNotice;
  class KeepLines;
  class MuteNotice;

  void expireLayers(TickClock::time_point now);
  void afterTick(Advanced& result);
  void handOver();
  void compose();
  void attach();

  std::unique_ptr<Session> session_;
  Ports ports_;
  Options options_;
  std::unique_ptr<keep::Keeper> keeper_;
  std::unique_ptr<Controls> controls_;
  sound::CueMaker cueMaker_;
  std::vector<sound::Cue> cues_;
  bool muted_ = false;
  bool replayEndTold_ = false;
  bool presented_ = false;  // the game drew a picture since the last compose
  bool ended_ = false;

  std::unique_ptr<PauseNotice> pauseNotice_;
  std::unique_ptr<ReplayEndNotice> replayEndNotice_;
  std::unique_ptr<KeepLines> keepLines_;
  std::unique_ptr<MuteNotice> muteNotice_;
  std::vector<std::pair<Tier, Layer*>> layers_;  // bottom first
  gfx::Bitmap composed_;                         // the copy the layers write on
};

}  // namespace vendra::play
