// The table from the browser's key events to the game's key codes (Windows
// virtual-key codes, as on the desktop).
#include "web/keys.h"

#include <array>

#include "game/key_codes.h"

namespace vendra::web {

namespace {

struct KeyRow {
  std::string_view code;  // KeyboardEvent.code
  int gameCode;
};

// The keys of the desktop's table, by their place on the keyboard.
constexpr std::array kKeyTable = {
    KeyRow{"Backspace", 8},
    KeyRow{"Tab", 9},
    KeyRow{"NumpadClear", 12},
    KeyRow{"Enter", 13},
    KeyRow{"NumpadEnter", 13},
    KeyRow{"ShiftLeft", 16},
    KeyRow{"ShiftRight", 16},
    KeyRow{"ControlLeft", 17},
    KeyRow{"ControlRight", 17},
    KeyRow{"AltLeft", 18},
    KeyRow{"AltRight", 18},
    KeyRow{"Pause", 19},
    KeyRow{"CapsLock", 20},
    KeyRow{"Escape", 27},
    KeyRow{"Space", 32},
    KeyRow{"PageUp", 33},
    KeyRow{"PageDown", 34},
    KeyRow{"End", 35},
    KeyRow{"Home", 36},
    KeyRow{"ArrowLeft", 37},
    KeyRow{"ArrowUp", 38},
    KeyRow{"ArrowRight", 39},
    KeyRow{"ArrowDown", 40},
    KeyRow{"Select", 41},
    KeyRow{"Open", 43},  // the USB "Execute" key
    KeyRow{"PrintScreen", 44},
    KeyRow{"Insert", 45},
    KeyRow{"Delete", 46},
    KeyRow{"Help", 47},
    KeyRow{"MetaLeft", 91},
    KeyRow{"MetaRight", 92},
    KeyRow{"ContextMenu", 93},
    KeyRow{"Numpad0", 96},
    KeyRow{"Numpad1", 97},
    KeyRow{"Numpad2", 98},
    KeyRow{"Numpad3", 99},
    KeyRow{"Numpad4", 100},
    KeyRow{"Numpad5", 101},
    KeyRow{"Numpad6", 102},
    KeyRow{"Numpad7", 103},
    KeyRow{"Numpad8", 104},
    KeyRow{"Numpad9", 105},
    KeyRow{"NumpadMultiply", 106},
    KeyRow{"NumpadAdd", 107},
    KeyRow{"NumpadSubtract", 109},
    KeyRow{"NumpadDecimal", 110},
    KeyRow{"NumpadDivide", 111},
    KeyRow{"F1", 112},
    KeyRow{"F2", 113},
    KeyRow{"F3", 114},
    KeyRow{"F4", 115},
    KeyRow{"F5", 116},
    KeyRow{"F6", 117},
    KeyRow{"F7", 118},
    KeyRow{"F8", 119},
    KeyRow{"F9", 120},
    KeyRow{"F10", 121},
    KeyRow{"F11", 122},
    KeyRow{"F12", 123},
    KeyRow{"F13", 124},
    KeyRow{"F14", 125},
    KeyRow{"F15", 126},
    KeyRow{"F16", 127},
    KeyRow{"F17", 128},
    KeyRow{"F18", 129},
    KeyRow{"F19", 130},
    KeyRow{"F20", 131},
    KeyRow{"F21", 132},
    KeyRow{"F22", 133},
    KeyRow{"F23", 134},
    KeyRow{"F24", 135},
    KeyRow{"NumLock", 144},
    KeyRow{"ScrollLock", 145},
    KeyRow{"Semicolon", 186},
    KeyRow{"Equal", 187},
    KeyRow{"Comma", 188},
    KeyRow{"Minus", 189},
    KeyRow{"Period", 190},
    KeyRow{"Slash", 191},
    KeyRow{"Backquote", 192},
    KeyRow{"BracketLeft", 219},
    KeyRow{"Backslash", 220},
    KeyRow{"BracketRight", 221},
    KeyRow{"Quote", 222},
};

// USB usage numbers (the desktop's scancodes) of the keys the table leaves
// out, for their codes of their own above 1024.
constexpr std::array kUsageTable = {
    KeyRow{"IntlBackslash", 100}, KeyRow{"Power", 102},
    KeyRow{"NumpadEqual", 103},   KeyRow{"Props", 118},
    KeyRow{"Stop", 120},          KeyRow{"Again", 121},
    KeyRow{"Undo", 122},          KeyRow{"Cut", 123},
    KeyRow{"Copy", 124},          KeyRow{"Paste", 125},
    KeyRow{"Find", 126},          KeyRow{"AudioVolumeMute", 127},
    KeyRow{"AudioVolumeUp", 128}, KeyRow{"AudioVolumeDown", 129},
    KeyRow{"NumpadComma", 133},   KeyRow{"IntlRo", 135},
    KeyRow{"KanaMode", 136},      KeyRow{"IntlYen", 137},
    KeyRow{"Convert", 138},       KeyRow{"NonConvert", 139},
    KeyRow{"Lang1", 144},         KeyRow{"Lang2", 145},
};

constexpr int kUnlistedKeyBase = 1024;

std::optional<int> lookUp(std::string_view code, const auto& table) {
  for (const KeyRow& row : table)
    if (row.code == code) return row.gameCode;
  return std::nullopt;
}

// The upper-case letter a key stands for: the layout's, or when the layout
// gives no plain letter (a modifier changed it), the key's place.
std::optional<int> layoutLetter(std::string_view code, std::string_view key) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return key[0] - 'a' + 'A';
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return key[0];
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return code[3];
  return std::nullopt;
}

}  // namespace

std::optional<int> gameKeyCode(std::string_view code, std::string_view key, bool ctrl, bool alt) {
  if (code == "Tab" && !ctrl && !alt) return std::nullopt;
  // A letter is the letter the layout puts on the key, as the desktop's
  // key symbols are; the digits row is read by place.
  if (auto letter = layoutLetter(code, key)) return *letter;
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return code[5];
  if (auto listed = lookUp(code, kKeyTable)) return listed;
  return kUnlistedKeyBase + lookUp(code, kUsageTable).value_or(0);
}

bool keptFromThePage(std::string_view code) {
  return code == "ArrowLeft" || code == "ArrowUp" || code == "ArrowRight" || code == "ArrowDown" ||
         code == "Space" || code == "Tab";
}

}  // namespace vendra::web
