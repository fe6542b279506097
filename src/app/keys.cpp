// The table from SDL key events to the game's key codes (Windows virtual-key
// codes, which the game's handlers are written against).
#include "app/keys.h"

#include <array>

namespace vendra::host {

namespace {

struct KeyRow {
  SDL_Keycode key;
  int code;
};

// Letters and digits are looked up by rule below (their code is the upper
// case character); everything else is listed here. These are each key's
// own codes: the player's choice of keys (src/menus/bindings.h) makes
// them the codes of the game's actions (X bombs by default, as Ctrl).
constexpr std::array kKeyTable = {
    KeyRow{SDLK_BACKSPACE, 8},       // Backspace
    KeyRow{SDLK_TAB, 9},             // Tab (only with Ctrl or Alt)
    KeyRow{SDLK_CLEAR, 12},          // Clear
    KeyRow{SDLK_RETURN, 13},         // Enter
    KeyRow{SDLK_KP_ENTER, 13},       // Enter on the keypad
    KeyRow{SDLK_LSHIFT, 16},         // Shift, either
    KeyRow{SDLK_RSHIFT, 16},         //
    KeyRow{SDLK_LCTRL, kKeyCtrl},    // Ctrl, either: drops the bomb
    KeyRow{SDLK_RCTRL, kKeyCtrl},    //
    KeyRow{SDLK_LALT, 18},           // Alt, either
    KeyRow{SDLK_RALT, 18},           //
    KeyRow{SDLK_PAUSE, 19},          // Pause
    KeyRow{SDLK_CAPSLOCK, 20},       // Caps Lock
    KeyRow{SDLK_ESCAPE, 27},         // Escape
    KeyRow{SDLK_SPACE, kKeySpace},   // Space: fires a shot
    KeyRow{SDLK_PAGEUP, 33},         // Page Up
    KeyRow{SDLK_PAGEDOWN, 34},       // Page Down
    KeyRow{SDLK_END, 35},            // End
    KeyRow{SDLK_HOME, 36},           // Home
    KeyRow{SDLK_LEFT, kKeyLeft},     // arrows: turn the nose and change speed
    KeyRow{SDLK_UP, kKeyUp},         //
    KeyRow{SDLK_RIGHT, kKeyRight},   //
    KeyRow{SDLK_DOWN, kKeyDown},     //
    KeyRow{SDLK_SELECT, 41},         // Select
    KeyRow{SDLK_EXECUTE, 43},        // Execute
    KeyRow{SDLK_PRINTSCREEN, 44},    // Print Screen
    KeyRow{SDLK_INSERT, 45},         // Insert
    KeyRow{SDLK_DELETE, 46},         // Delete
    KeyRow{SDLK_HELP, 47},           // Help
    KeyRow{SDLK_LGUI, 91},           // the system keys, left and right
    KeyRow{SDLK_RGUI, 92},           //
    KeyRow{SDLK_APPLICATION, 93},    // the menu key
    KeyRow{SDLK_KP_0, 96},           // keypad digits 0 .. 9
    KeyRow{SDLK_KP_1, 97},           //
    KeyRow{SDLK_KP_2, 98},           //
    KeyRow{SDLK_KP_3, 99},           //
    KeyRow{SDLK_KP_4, 100},          //
    KeyRow{SDLK_KP_5, 101},          //
    KeyRow{SDLK_KP_6, 102},          //
    KeyRow{SDLK_KP_7, 103},          //
    KeyRow{SDLK_KP_8, 104},          //
    KeyRow{SDLK_KP_9, 105},          //
    KeyRow{SDLK_KP_MULTIPLY, 106},   // keypad *
    KeyRow{SDLK_KP_PLUS, 107},       // keypad +
    KeyRow{SDLK_KP_MINUS, 109},      // keypad -
    KeyRow{SDLK_KP_PERIOD, 110},     // keypad .
    KeyRow{SDLK_KP_DIVIDE, 111},     // keypad /
    KeyRow{SDLK_F1, 112},            // function keys F1 .. F24
    KeyRow{SDLK_F2, 113},            //
    KeyRow{SDLK_F3, 114},            //
    KeyRow{SDLK_F4, 115},            //
    KeyRow{SDLK_F5, 116},            //
    KeyRow{SDLK_F6, 117},            //
    KeyRow{SDLK_F7, 118},            //
    KeyRow{SDLK_F8, 119},            //
    KeyRow{SDLK_F9, 120},            //
    KeyRow{SDLK_F10, 121},           //
    KeyRow{SDLK_F11, 122},           //
    KeyRow{SDLK_F12, 123},           //
    KeyRow{SDLK_F13, 124},           //
    KeyRow{SDLK_F14, 125},           //
    KeyRow{SDLK_F15, 126},           //
    KeyRow{SDLK_F16, 127},           //
    KeyRow{SDLK_F17, 128},           //
    KeyRow{SDLK_F18, 129},           //
    KeyRow{SDLK_F19, 130},           //
    KeyRow{SDLK_F20, 131},           //
    KeyRow{SDLK_F21, 132},           //
    KeyRow{SDLK_F22, 133},           //
    KeyRow{SDLK_F23, 134},           //
    KeyRow{SDLK_F24, 135},           //
    KeyRow{SDLK_NUMLOCKCLEAR, 144},  // Num Lock
    KeyRow{SDLK_SCROLLLOCK, 145},    // Scroll Lock
    KeyRow{SDLK_SEMICOLON, 186},     // the punctuation keys of a US layout
    KeyRow{SDLK_EQUALS, 187},        //
    KeyRow{SDLK_COMMA, 188},         //
    KeyRow{SDLK_MINUS, 189},         //
    KeyRow{SDLK_PERIOD, 190},        //
    KeyRow{SDLK_SLASH, 191},         //
    KeyRow{SDLK_BACKQUOTE, 192},     //
    KeyRow{SDLK_LEFTBRACKET, 219},   //
    KeyRow{SDLK_BACKSLASH, 220},     //
    KeyRow{SDLK_RIGHTBRACKET, 221},  //
    KeyRow{SDLK_QUOTE, 222},         //
};

}  // namespace

std::optional<int> gameKeyCode(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
  if (key == SDLK_TAB && (modifiers & (KMOD_CTRL | KMOD_ALT)) == 0) return std::nullopt;
  for (const KeyRow& row : kKeyTable)
    if (row.key == key) return row.code;
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  return kUnlistedKeyBase + static_cast<int>(scancode);
}

bool isFullscreenKey(SDL_Keycode key, Uint16 modifiers) {
  if (key == SDLK_F11) return true;
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

}  // namespace vendra::host
