// Pads, touch controls and pause as the game's usual calls (see controls.h).
#include "session/controls.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/key_codes.h"
#include "game/menu_buttons.h"
#include "game/world.h"

namespace vendra {

namespace {

// The game's codes for P and for the Pause key.
constexpr int kKeyP = 'P';
constexpr int kKeyPause = 19;

// sin(22.5 degrees): an axis takes part in the direction when it holds more
// than this share of the stick's length, which cuts the circle into eight
// equal sectors.
constexpr double kSectorEdge = 0.38268343236508984;

// The controls as bits of one mask: the four arrows, then these.
constexpr unsigned kBomb = 16, kA = 32, kStart = 64;

// The arrows in the order their calls go out, with their key codes.
constexpr struct {
  unsigned bit;
  int key;
} kArrows[] = {
    {kArrowUp, kKeyUp},
    {kArrowDown, kKeyDown},
    {kArrowLeft, kKeyLeft},
    {kArrowRight, kKeyRight},
};

// A stick's reading within -1..1; what is no number counts as the centre.
double axis(float value) {
  if (std::isnan(value)) return 0;
  return std::fmax(-1.0, std::fmin(1.0, static_cast<double>(value)));
}

// Everything one pad holds, as the mask above.
unsigned padMask(const PadState& pad) {
  unsigned mask = stickArrows(pad.stickX, pad.stickY);
  if (pad.held(PadButton::up)) mask |= kArrowUp;
  if (pad.held(PadButton::down)) mask |= kArrowDown;
  if (pad.held(PadButton::left)) mask |= kArrowLeft;
  if (pad.held(PadButton::right)) mask |= kArrowRight;
  if (pad.held(PadButton::b) || pad.held(PadButton::x)) mask |= kBomb;
  if (pad.held(PadButton::a)) mask |= kA;
  if (pad.held(PadButton::start)) mask |= kStart;
  return mask;
}

}  // namespace

unsigned stickArrows(float x, float y) {
  const double across = axis(x);
  const double down = axis(y);
  const double length = std::hypot(across, down);
  if (length < kStickDeadZone) return 0;
  const double edge = length * kSectorEdge;
  unsigned arrows = 0;
  if (down < -edge) arrows |= kArrowUp;
  if (down > edge) arrows |= kArrowDown;
  if (across < -edge) arrows |= kArrowLeft;
  if (across > edge) arrows |= kArrowRight;
  return arrows;
}

bool isPauseKey(int code) {
  return code == kKeyP || code == kKeyPause;
}

std::string_view pausedNotice(Device device) {
  switch (device) {
    case Device::pad:
      return "Paused - press Start to go on";
    case Device::touch:
      return "Paused - tap to go on";
    case Device::keyboard:
      break;
  }
  return "Paused - press P or click to go on";
}

PadRequests PadMapping::update(std::span<const PadState> pads, std::int32_t gameState,
                               bool paused) {
  PadRequests out;
  unsigned held = 0;
  for (const PadState& pad : pads) held |= padMask(pad);
  const unsigned pressed = held & ~held_;
  const unsigned released = held_ & ~held;
  held_ = held;
  for (const PadState& pad : pads)
    if ((padMask(pad) & pressed) != 0) {
      out.used = pad.touch ? Device::touch : Device::pad;
      break;
    }

  // The arrows follow what is held; while paused only their releases do.
  const unsigned arrows = held & (kArrowUp | kArrowDown | kArrowLeft | kArrowRight);
  const unsigned wanted = paused ? arrows & arrowsSent_ : arrows;
  for (const auto& arrow : kArrows)
    if ((arrowsSent_ & arrow.bit) != 0 && (wanted & arrow.bit) == 0)
      out.inputs.push_back(Input::keyUp(arrow.key));
  for (const auto& arrow : kArrows)
    if ((arrowsSent_ & arrow.bit) == 0 && (wanted & arrow.bit) != 0)
      out.inputs.push_back(Input::keyDown(arrow.key));
  arrowsSent_ = wanted;

  // The bomb and A act once a press, and a press while paused is spent.
  if ((released & kBomb) != 0 && bombSent_) {
    out.inputs.push_back(Input::keyUp(kKeyCtrl));
    bombSent_ = false;
  }
  if ((pressed & kBomb) != 0 && !paused) {
    out.inputs.push_back(Input::keyDown(kKeyCtrl));
    bombSent_ = true;
  }
  if ((released & kA) != 0 && spaceSent_) {
    out.inputs.push_back(Input::keyUp(kKeySpace));
    spaceSent_ = false;
  }
  if ((pressed & kA) != 0 && !paused) {
    if (gameState == gsMenu) {
      // As a player would: the pointer onto Start, then a click.
      out.inputs.push_back(Input::mouseMove((kStartButton.left + kStartButton.right) / 2,
                                            (kStartButton.top + kStartButton.bottom) / 2));
      out.inputs.push_back(Input::click());
    } else if (gameState == gsGameOver) {
      out.inputs.push_back(Input::click());
    } else {
      out.inputs.push_back(Input::keyDown(kKeySpace));
      spaceSent_ = true;
    }
  }
  out.togglePause = (pressed & kStart) != 0;
  return out;
}

void PadMapping::forget() {
  arrowsSent_ = 0;
  bombSent_ = false;
  spaceSent_ = false;
}

Controls::Controls(Session& session, std::function<void()> changed)
    : session_(session), changed_(std::move(changed)) {}

void Controls::input(const Input& input, Device device) {
  if (input.kind != Input::Kind::mouseMove) lastDevice_ = device;
  if (input.kind == Input::Kind::click && session_.paused()) {
    resume();
    return;
  }
  session_.input(input);
}

void Controls::pads(std::span<const PadState> pads) {
  lastPads_.assign(pads.begin(), pads.begin() + std::min(pads.size(), kMaxPads));
  applyPads();
}

void Controls::applyPads() {
  const PadRequests requests =
      mapping_.update(lastPads_, session_.game().GameState, session_.paused());
  if (requests.used) lastDevice_ = *requests.used;
  for (const Input& input : requests.inputs) session_.input(input);
  if (requests.togglePause) togglePause(requests.used.value_or(Device::pad));
}

void Controls::togglePause(Device device) {
  if (session_.paused())
    resume();
  else
    pause(device);
}

void Controls::pause(Device device) {
  if (session_.paused() || session_.closed() || session_.replayOver()) return;
  lastDevice_ = device;
  pausedBy_ = device;
  session_.pause();
  if (changed_) changed_();
}

void Controls::resume() {
  if (!session_.paused()) return;
  session_.resume(TickClock::now());
  if (changed_) changed_();
  // An arrow held through the pause is pressed now.
  applyPads();
}

void Controls::focusLost() {
  session_.releaseKeys();
  mapping_.forget();
  pause(lastDevice_);
}

void Controls::keysLost() {
  session_.releaseKeys();
  mapping_.forget();
  applyPads();
}

}  // namespace vendra
