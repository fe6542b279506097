// The player's own keys: each action of the game (fire, bomb, the nose,
// the speed, pause) takes one or more keys and pad buttons, and a key
// pressed becomes the SAME key code the rules know for that action (F set
// to fire gives 32, as Space does), so replays and checksums are the same
// whichever keys were used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "menus/key_names.h"
#include "session/controls.h"

namespace vendra::menus {

enum class Action : std::uint8_t { fire, bomb, up, down, slower, faster, pause };
inline constexpr std::size_t kActions = 7;

struct ActionInfo {
  std::string_view setting;  // "fire": the file's key.fire and pad.fire
  std::string_view label;    // "Fire": the menus' name
  int gameCode;              // the key code the rules know; 0 for pause (the front end's)
};
const ActionInfo& actionInfo(Action action);

// A pad button's name as SDL's game controllers name it ("a", "dpup",
// "start"), and back.
std::string_view padButtonName(PadButton button);
std::optional<PadButton> padButtonFromName(std::string_view name);
// As the menus show it: "A", "D-pad up", "Start".
std::string_view padButtonLabel(PadButton button);

class Bindings {
 public:
  // Today's keys: Space fires, Ctrl or X bombs, the arrows turn the nose
  // and change the speed, P or Pause pauses; on a pad A fires, B or X
  // bombs, the d-pad steers and Start pauses.
  static Bindings defaults();

  const std::vector<KeyId>& keys(Action action) const;
  const std::vector<PadButton>& pads(Action action) const;
  // The action a key or pad button does, if any.
  std::optional<Action> actionOfKey(KeyId key) const;
  std::optional<Action> actionOfPad(PadButton button) const;

  // Gives `key` to `action`, taking it from any other action; a key the
  // action has already is taken from it instead (pressing it again undoes).
  // Escape, F11 and M stay the front end's and are refused (false).
  bool toggleKey(Action action, KeyId key);
  void togglePad(Action action, PadButton button);
  // The keys of `action` as a whole, each taken from any other action.
  void setKeys(Action action, const std::vector<KeyId>& keys);
  void setPads(Action action, const std::vector<PadButton>& buttons);

  friend bool operator==(const Bindings&, const Bindings&) = default;

 private:
  std::array<std::vector<KeyId>, kActions> keys_;
  std::array<std::vector<PadButton>, kActions> pads_;
};

// Keys the player cannot give to an action: Escape opens the pause menu,
// F11 switches fullscreen, M the sound.
bool isReservedKey(KeyId key);

// Codes of keys whose own code is an action's (Space, Ctrl, the arrows)
// but that no action holds any more: a key without a meaning in the game,
// of a code no key has of its own.
inline constexpr int kFreedKeyBase = 4096;

// The code the game is given for `key` under `bindings`: its action's code;
// for a key of no action, its own code (kFreedKeyBase + its code when that
// is an action's own). Nothing for a key of the pause action.
std::optional<int> gameCode(const Bindings& bindings, KeyId key);

// The remapping between a front end's keys and the game: it remembers the
// code each held key's press gave, so that its release gives that same
// code even when the keys were changed in between, and no key is left held.
class KeyRemap {
 public:
  struct Press {
    bool pause = false;       // the key is one of the pause action's
    std::optional<int> code;  // else the code to give the game
  };
  // A press, or a repeat of a held key (which gives what its press gave).
  // A press beyond the most keys remembered gives nothing, so that no
  // release can be missed.
  Press down(const Bindings& bindings, KeyId key);
  // The code to release: what its press gave; nothing for a key whose
  // press gave the game nothing.
  std::optional<int> up(KeyId key);
  // Everything held is forgotten (the session let go of every key).
  void forget() { held_.clear(); }

 private:
  // The most keys held at once that are remembered; a keyboard reports
  // fewer.
  static constexpr std::size_t kMaxHeld = 32;
  struct Held {
    KeyId key;
    int code;
  };
  std::vector<Held> held_;
};

// The actions one pad holds, a bit for each (1 << Action); the stick is
// the arrows whatever the choice of buttons (see stickArrows).
unsigned padActions(const Bindings& bindings, const PadState& pad);

}  // namespace vendra::menus
