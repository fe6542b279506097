// The keys by name (see key_names.h).
#include "menus/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vendra::menus {

namespace {

// Turns key codes into names for the settings file and the menus, and names back into codes.
// Letters and digits skip the table, since their code is their character; other keys are found by
// a walk through kKeys. Reading a name tries a single letter or digit first, then each name in the
// table, then kOtherNames, which is used for reading alone. A row with two file names needs a
// label of its own, because an empty label falls back on the whole fileNames text.
struct KeyRow {
  KeyId key;
  std::string_view fileNames;  // SDL's names, ", " between two
  std::string_view label;      // the menus' name; empty: the first file name
};

// Every key the front ends give a code of its own to, but letters and
// digits (named by their character).
constexpr std::array kKeys = {
    KeyRow{8, "Backspace", ""},
    KeyRow{9, "Tab", ""},
    KeyRow{12, "Clear", ""},
    KeyRow{13, "Return", "Enter"},
    KeyRow{16, "Left Shift, Right Shift", "Shift"},
    KeyRow{17, "Left Ctrl, Right Ctrl", "Ctrl"},
    KeyRow{18, "Left Alt, Right Alt", "Alt"},
    KeyRow{19, "Pause", ""},
    KeyRow{20, "CapsLock", "Caps Lock"},
    KeyRow{27, "Escape", ""},
    KeyRow{32, "Space", ""},
    KeyRow{33, "PageUp", "Page Up"},
    KeyRow{34, "PageDown", "Page Down"},
    KeyRow{35, "End", ""},
    KeyRow{36, "Home", ""},
    KeyRow{37, "Left", ""},
    KeyRow{38, "Up", ""},
    KeyRow{39, "Right", ""},
    KeyRow{40, "Down", ""},
    KeyRow{41, "Select", ""},
    KeyRow{43, "Execute", ""},
    KeyRow{44, "PrintScreen", "Print Screen"},
    KeyRow{45, "Insert", ""},
    KeyRow{46, "Delete", ""},
    KeyRow{47, "Help", ""},
    KeyRow{91, "Left GUI", ""},
    KeyRow{92, "Right GUI", ""},
    KeyRow{93, "Application", "Menu"},
    KeyRow{96, "Keypad 0", ""},
    KeyRow{97, "Keypad 1", ""},
    KeyRow{98, "Keypad 2", ""},
    KeyRow{99, "Keypad 3", ""},
    KeyRow{100, "Keypad 4", ""},
    KeyRow{101, "Keypad 5", ""},
    KeyRow{102, "Keypad 6", ""},
    KeyRow{103, "Keypad 7", ""},
    KeyRow{104, "Keypad 8", ""},
    KeyRow{105, "Keypad 9", ""},
    KeyRow{106, "Keypad *", ""},
    KeyRow{107, "Keypad +", ""},
    KeyRow{109, "Keypad -", ""},
    KeyRow{110, "Keypad .", ""},
    KeyRow{111, "Keypad /", ""},
    KeyRow{112, "F1", ""},
    KeyRow{113, "F2", ""},
    KeyRow{114, "F3", ""},
    KeyRow{115, "F4", ""},
    KeyRow{116, "F5", ""},
    KeyRow{117, "F6", ""},
    KeyRow{118, "F7", ""},
    KeyRow{119, "F8", ""},
    KeyRow{120, "F9", ""},
    KeyRow{121, "F10", ""},
    KeyRow{122, "F11", ""},
    KeyRow{123, "F12", ""},
    KeyRow{124, "F13", ""},
    KeyRow{125, "F14", ""},
    KeyRow{126, "F15", ""},
    KeyRow{127, "F16", ""},
    KeyRow{128, "F17", ""},
    KeyRow{129, "F18", ""},
    KeyRow{130, "F19", ""},
    KeyRow{131, "F20", ""},
    KeyRow{132, "F21", ""},
    KeyRow{133, "F22", ""},
    KeyRow{134, "F23", ""},
    KeyRow{135, "F24", ""},
    KeyRow{144, "Numlock", "Num Lock"},
    KeyRow{145, "ScrollLock", "Scroll Lock"},
    KeyRow{186, ";", ""},
    KeyRow{187, "=", ""},
    KeyRow{188, "Comma", ","},
    KeyRow{189, "-", ""},
    KeyRow{190, ".", ""},
    KeyRow{191, "/", ""},
    KeyRow{192, "`", ""},
    KeyRow{219, "[", ""},
    KeyRow{220, "\\", ""},
    KeyRow{221, "]", ""},
    KeyRow{222, "'", ""},
};

// Names the file may hold beside SDL's own.
constexpr struct {
  std::string_view name;
  KeyId key;
} kOtherNames[] = {{"Ctrl", 17},  {"Shift", 16},        {"Alt", 18},
                   {"Enter", 13}, {"Keypad Enter", 13}, {",", 188}};

// Capitals only: the code 97, a small "a" as a character, is Keypad 1 here.
bool isLetterOrDigit(KeyId key) {
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Null for a key without a row; otherwise a pointer into the constant table, which stays valid.
const KeyRow* rowOf(KeyId key) {
  for (const KeyRow& row : kKeys)
    if (row.key == key) return &row;
  return nullptr;
}

bool sameName(std::string_view a, std::string_view b) {
  // The sizes are compared first, because std::equal() with three iterators would read past the
  // end of a shorter `b`.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower() is undefined for a negative char, hence the cast.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> keyFileNames(KeyId key) {
  if (isLetterOrDigit(key)) return std::string(1, static_cast<char>(key));
  if (const KeyRow* row = rowOf(key)) return std::string(row->fileNames);
  return std::nullopt;
}

// Takes one name, not a joined list: "Left Ctrl" is found, "Left Ctrl, Right Ctrl" is not. An
// empty name matches nothing.
std::optional<KeyId> keyFromName(std::string_view name) {
  if (name.size() == 1) {
    // "x" becomes "X" and gives 88. A single sign such as ";" is no letter or digit and goes on to
    // the tables.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (isLetterOrDigit(c)) return c;
  }
  for (const KeyRow& row : kKeys) {
    std::string_view names = row.fileNames;
    while (!names.empty()) {
      // For "Left Ctrl, Right Ctrl" the separator is at 9, so 11 characters go after the first
      // comparison. The second search finds none and is cut to the 10 characters left, and
      // removing those ends the loop.
      const std::size_t comma = std::min(names.find(", "), names.size());
      if (sameName(names.substr(0, comma), name)) return row.key;
      names.remove_prefix(std::min(comma + 2, names.size()));
    }
  }
  for (const auto& other : kOtherNames)
    if (sameName(other.name, name)) return other.key;
  return std::nullopt;
}

// A key without a name still gets a text, such as "key 200", so a binding to it can be seen in the
// menu.
std::string keyLabel(KeyId key) {
  if (isLetterOrDigit(key)) return std::string(1, static_cast<char>(key));
  if (const KeyRow* row = rowOf(key))
    return std::string(row->label.empty() ? row->fileNames : row->label);
  return "key " + std::to_string(key);
}

}  // namespace vendra::menus
