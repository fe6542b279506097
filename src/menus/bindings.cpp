// The player's own keys (see bindings.h).
#include "menus/bindings.h"

#include <algorithm>

#include "game/key_codes.h"

namespace vendra::menus {

namespace {

// Keeps the player's choice of keys and pad buttons as one list per action, and turns a pressed
// key into the code the game gets. A press goes through KeyRemap::down() and gameCode() to
// actionOfKey(), and the code found is held until up() hands it back. Changes go through
// toggleKey() and togglePad(), which keep a key or button with at most one action, so a lookup may
// stop at its first match. An action's number is its index everywhere, so the rows here and the
// lists in defaults() must stand in the order of Action.
constexpr std::array<ActionInfo, kActions> kActionInfo = {{
    {"fire", "Fire", kKeySpace},
    {"bomb", "Bomb", kKeyCtrl},
    {"up", "Nose up", kKeyUp},
    {"down", "Nose down", kKeyDown},
    {"slower", "Slower", kKeyLeft},
    {"faster", "Faster", kKeyRight},
    {"pause", "Pause", 0},
}};

constexpr struct {
  PadButton button;
  std::string_view name;   // SDL's
  std::string_view label;  // the menus'
} kPadButtons[] = {
    {PadButton::a, "a", "A"},
    {PadButton::b, "b", "B"},
    {PadButton::x, "x", "X"},
    {PadButton::y, "y", "Y"},
    {PadButton::back, "back", "Back"},
    {PadButton::start, "start", "Start"},
    {PadButton::up, "dpup", "D-pad up"},
    {PadButton::down, "dpdown", "D-pad down"},
    {PadButton::left, "dpleft", "D-pad left"},
    {PadButton::right, "dpright", "D-pad right"},
};

constexpr KeyId kKeyM = 'M';

std::size_t indexOf(Action action) {
  return static_cast<std::size_t>(action);
}

template <class T>
void erase(std::vector<T>& list, T value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <class T>
bool has(const std::vector<T>& list, T value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

const ActionInfo& actionInfo(Action action) {
  return kActionInfo[indexOf(action)];
}

std::string_view padButtonName(PadButton button) {
  for (const auto& row : kPadButtons)
    if (row.button == button) return row.name;
  // A button without a row gives "?", which padButtonFromName() does not read back.
  return "?";
}

// The match is exact, case included, unlike that of keyFromName().
std::optional<PadButton> padButtonFromName(std::string_view name) {
  for (const auto& row : kPadButtons)
    if (row.name == name) return row.button;
  return std::nullopt;
}

std::string_view padButtonLabel(PadButton button) {
  for (const auto& row : kPadButtons)
    if (row.button == button) return row.label;
  return "?";
}

Bindings Bindings::defaults() {
  Bindings b;
  b.keys_ = {{{kKeySpace},
              {kKeyCtrl, 'X'},
              {kKeyUp},
              {kKeyDown},
              {kKeyLeft},
              {kKeyRight},
              {'P', kKeyPause}}};
  b.pads_ = {{{PadButton::a},
              {PadButton::b, PadButton::x},
              {PadButton::up},
              {PadButton::down},
              {PadButton::left},
              {PadButton::right},
              {PadButton::start}}};
  return b;
}

const std::vector<KeyId>& Bindings::keys(Action action) const {
  return keys_[indexOf(action)];
}

const std::vector<PadButton>& Bindings::pads(Action action) const {
  return pads_[indexOf(action)];
}

std::optional<Action> Bindings::actionOfKey(KeyId key) const {
  for (std::size_t i = 0; i < kActions; ++i)
    if (has(keys_[i], key)) return static_cast<Action>(i);
  return std::nullopt;
}

std::optional<Action> Bindings::actionOfPad(PadButton button) const {
  for (std::size_t i = 0; i < kActions; ++i)
    if (has(pads_[i], button)) return static_cast<Action>(i);
  return std::nullopt;
}

// True means the lists changed, by giving or by taking away. With the defaults, X toggled for fire
// leaves bomb with Ctrl alone; toggled for fire again, X belongs to no action and does not go back
// to bomb.
bool Bindings::toggleKey(Action action, KeyId key) {
  if (isReservedKey(key)) return false;
  std::vector<KeyId>& mine = keys_[indexOf(action)];
  if (has(mine, key)) {
    erase(mine, key);
    return true;
  }
  for (std::vector<KeyId>& other : keys_) erase(other, key);
  mine.push_back(key);
  return true;
}

void Bindings::togglePad(Action action, PadButton button) {
  std::vector<PadButton>& mine = pads_[indexOf(action)];
  if (has(mine, button)) {
    erase(mine, button);
    return;
  }
  for (std::vector<PadButton>& other : pads_) erase(other, button);
  mine.push_back(button);
}

void Bindings::setKeys(Action action, const std::vector<KeyId>& keys) {
  keys_[indexOf(action)].clear();
  // A duplicate must be skipped here, since a second toggle would take the key away again: F, F
  // would leave no key at all.
  for (const KeyId key : keys)
    if (!isReservedKey(key) && !has(keys_[indexOf(action)], key)) toggleKey(action, key);
}

void Bindings::setPads(Action action, const std::vector<PadButton>& buttons) {
  pads_[indexOf(action)].clear();
  for (const PadButton button : buttons)
    if (!has(pads_[indexOf(action)], button)) togglePad(action, button);
}

bool isReservedKey(KeyId key) {
  return key == kKeyEscape || key == kKeyF11 || key == kKeyM;
}

// By default X (88) gives bomb's code, 17. If no action holds Space any more, it gives 4096 + 32 =
// 4128, so it cannot fire by its own code.
std::optional<int> gameCode(const Bindings& bindings, KeyId key) {
  if (const std::optional<Action> action = bindings.actionOfKey(key)) {
    if (*action == Action::pause) return std::nullopt;
    return actionInfo(*action).gameCode;
  }
  for (const ActionInfo& info : kActionInfo)
    if (info.gameCode != 0 && info.gameCode == key) return kFreedKeyBase + key;
  return key;
}

KeyRemap::Press KeyRemap::down(const Bindings& bindings, KeyId key) {
  // Held keys are looked up before the bindings, so a repeat keeps its code even after the key was
  // given to another action.
  for (const Held& held : held_)
    if (held.key == key) return {false, held.code};
  const std::optional<int> code = gameCode(bindings, key);
  // A pause key is not remembered, so its release gives nothing.
  if (!code) return {true, std::nullopt};
  if (held_.size() >= kMaxHeld) return {};
  held_.push_back({key, *code});
  return {false, code};
}

std::optional<int> KeyRemap::up(KeyId key) {
  for (auto it = held_.begin(); it != held_.end(); ++it)
    if (it->key == key) {
      // The code is copied out first, as erase() ends the life of the entry it stands in.
      const int code = it->code;
      held_.erase(it);
      return code;
    }
  return std::nullopt;
}

// Fire is bit 0 and pause bit 6: A with D-pad up gives 1 + 4 = 5 by default. B and X held together
// set bomb's bit just once.
unsigned padActions(const Bindings& bindings, const PadState& pad) {
  unsigned mask = 0;
  for (std::size_t i = 0; i < kActions; ++i)
    for (const PadButton button : bindings.pads(static_cast<Action>(i)))
      if (pad.held(button)) mask |= 1u << i;
  return mask;
}

}  // namespace vendra::menus
