// The player's controls beside the keyboard and the mouse, one mapping for
// the window and the page: pads (and the page's touch controls, handed over
// as one more pad) become the keys and clicks the game knows, and pause
// (by key, by a pad's Start, by the window losing the focus) holds the
// clock. Nothing here reaches
// the game but its usual calls, so replays and checksums stay the same.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "game/input.h"
#include "session/session.h"

namespace vendra {

// A pad's buttons, as SDL's game controllers and the browser's standard
// gamepad mapping both name them (A is the bottom face button).
enum class PadButton : std::uint8_t { a, b, x, y, back, start, up, down, left, right };

// One pad as seen at one moment.
struct PadState {
  std::uint32_t buttons = 0;  // a bit for each PadButton held
  // The left stick, -1 to 1 each, y growing downwards; anything else (not a
  // number, out of range) is read as well as it can be.
  float stickX = 0;
  float stickY = 0;
  bool touch = false;  // the page's touch controls, not a pad

  bool held(PadButton button) const { return (buttons >> static_cast<int>(button)) & 1u; }
  PadState& press(PadButton button) {
    buttons |= 1u << static_cast<int>(button);
    return *this;
  }
};

// The arrows as bits, as the stick and the d-pads give them.
inline constexpr unsigned kArrowUp = 1, kArrowDown = 2, kArrowLeft = 4, kArrowRight = 8;

// A stick's distance from its centre below which it points nowhere: pads
// rest a little off centre, and a thumb on the page's d-pad wobbles.
inline constexpr float kStickDeadZone = 0.3f;

// The arrows a stick points at: none within the dead zone; elsewhere one of
// eight sectors of 45 degrees, the diagonals holding two arrows.
unsigned stickArrows(float x, float y);

// What the player used last, for the words of the pause notice.
enum class Device : std::uint8_t { keyboard, pad, touch };

// P and Pause (the game's codes for them): the front end's own keys, which
// pause and resume and never reach the game, as F11 never does.
bool isPauseKey(int code);

// The notice over a paused game's picture, telling how to go on.
std::string_view pausedNotice(Device device);

// What the pads asked for at one look.
struct PadRequests {
  std::vector<Input> inputs;  // for the game, in order
  bool togglePause = false;   // Start went down
  // The device whose button went down or whose stick left the centre.
  std::optional<Device> used;
};

// Turns every pad's state into the game's calls, on the edges of what all
// the pads together hold: an arrow, the bomb or A counts as held while any
// pad holds it, so a pad that shows up twice (two drivers, two pages of the
// same browser) presses once and lets go once.
// - the d-pads and the sticks: the arrows (37 to 40), down and up;
// - A: Space (32); on the menu, the pointer onto Start and a click; on the
//   game-over screen, a click (that leaves it);
// - B or X: the bomb (Ctrl, 17);
// - Start: pause and resume (togglePause).
// While paused nothing new is pressed, releases still go through; an arrow
// still held on resume is pressed then.
class PadMapping {
 public:
  PadRequests update(std::span<const PadState> pads, std::int32_t gameState, bool paused);
  // The session let go of every key: the arrows still held are pressed
  // again when next seen, the bomb and A are not (they act once a press).
  void forget();

 private:
  unsigned held_ = 0;        // what the pads held at the last look, as a mask
  unsigned arrowsSent_ = 0;  // the arrows the game has been told are held
  bool bombSent_ = false;
  bool spaceSent_ = false;  // A's press was Space, so its release is too
};

// What a front end does with its player's controls beside its routing of
// keys and the pointer: pause and resume, the pads, and the window or page
// losing the focus. It calls `changed` whenever pausing or resuming changes
// what the picture shows (play/play.h writes the notice).
class Controls {
 public:
  explicit Controls(Session& session, std::function<void()> changed = {});

  // A key or the pointer, already turned into the game's terms: a click
  // while paused resumes instead of reaching the game.
  void input(const Input& input, Device device);
  // Every pad's state now (the page's touch controls among them).
  void pads(std::span<const PadState> pads);
  // P, Pause, a pad's Start, the page's pause control. A replay that is
  // over, or a game that has closed, has nothing to pause.
  void togglePause(Device device);
  void pause(Device device);
  void resume();
  // The window lost the keyboard, the page went out of sight: paused until
  // the player goes on, every key let go.
  void focusLost();
  // Every key let go (an element of the page took the keyboard); what the
  // pads still hold is pressed again.
  void keysLost();

  // The device the game was paused with, for the words of the notice.
  Device pausedBy() const { return pausedBy_; }

 private:
  Session& session_;
  std::function<void()> changed_;
  void applyPads();

  // The most pads looked at; more are left out.
  static constexpr std::size_t kMaxPads = 16;
  PadMapping mapping_;
  std::vector<PadState> lastPads_;  // as last seen
  Device lastDevice_ = Device::keyboard;
  Device pausedBy_ = Device::keyboard;
};

}  // namespace vendra
