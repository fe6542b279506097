// The keys by name: the names the settings file gives them (SDL's key
// names) and the shorter ones the menus show, for the platform-free key
// identities the front ends hand over.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vendra::menus {

// A key as the front ends hand it over: the code the key has of its own
// (the desktop's virtual-key codes: letters and digits their capitals,
// Space 32, the arrows 37 to 40, Escape 27), before the player's choice of
// keys turns it into the code the game is given. Both Ctrl keys are one
// key (17), as are both Shift keys (16), both Alt keys (18), and Enter with
// the keypad's Enter (13). X is 88 here: it bombs by the default choice of
// keys, not by its own code.
using KeyId = int;

inline constexpr KeyId kKeyBackspace = 8;
inline constexpr KeyId kKeyEnter = 13;
inline constexpr KeyId kKeyEscape = 27;
inline constexpr KeyId kKeyPause = 19;
inline constexpr KeyId kKeyF11 = 122;

// The names of a key in the settings file, SDL's names ("Space", "Left
// Ctrl", "X", "Keypad 5"), separated by ", " where one key has two (both
// Ctrl keys: "Left Ctrl, Right Ctrl"); nothing for a key without a name
// the file can hold. The comma key is "Comma", so that a list of keys
// reads unambiguously.
std::optional<std::string> keyFileNames(KeyId key);
// The key an SDL key name names, as the file may hold it: any case ("space",
// "left ctrl"), "Ctrl" for both Ctrl keys, "Enter" for Return.
std::optional<KeyId> keyFromName(std::string_view name);
// The key as the menus show it: "Space", "Ctrl", "Up", "F5", "Keypad 5".
std::string keyLabel(KeyId key);

}  // namespace vendra::menus
