// The page's keys give the game the desktop's codes: the same key pressed in
// the window and in the page reaches the handlers with the same code. And
// the page's clock keeps the desktop's schedule.
#include "app/keys.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "web/keys.h"

namespace vendra {
namespace {

// One key as SDL reports it on a US layout and as the browser does.
struct SameKey {
  // The symbol the layout puts on the key, so it changes with the layout, while the scancode below
  // stays with the key's position.
  SDL_Keycode sdlKey;
  SDL_Scancode scancode;
  // Names the key's position, as the scancode does, whatever the layout types there.
  const char* code;  // KeyboardEvent.code
  // What the key types or is called, so Shift and the layout can change it: the same KeyX gives x
  // or X.
  const char* key;   // KeyboardEvent.key
};

// Several rows differ in only one of the browser's two strings, so neither string is enough by
// itself. Enter and NumpadEnter share the key Enter, and Digit0 and Numpad0 share the key 0; there
// the position has to tell them apart. KeyX stands here twice, with x and X, to show that the case
// of the letter does not change the code.
const SameKey kSameKeys[] = {
    {SDLK_LCTRL, SDL_SCANCODE_LCTRL, "ControlLeft", "Control"},
    {SDLK_RCTRL, SDL_SCANCODE_RCTRL, "ControlRight", "Control"},
    {SDLK_SPACE, SDL_SCANCODE_SPACE, "Space", " "},
    {SDLK_LEFT, SDL_SCANCODE_LEFT, "ArrowLeft", "ArrowLeft"},
    {SDLK_UP, SDL_SCANCODE_UP, "ArrowUp", "ArrowUp"},
    {SDLK_RIGHT, SDL_SCANCODE_RIGHT, "ArrowRight", "ArrowRight"},
    {SDLK_DOWN, SDL_SCANCODE_DOWN, "ArrowDown", "ArrowDown"},
    {SDLK_a, SDL_SCANCODE_A, "KeyA", "a"},
    {SDLK_z, SDL_SCANCODE_Z, "KeyZ", "Z"},
    {SDLK_q, SDL_SCANCODE_Q, "KeyQ", "q"},
    {SDLK_x, SDL_SCANCODE_X, "KeyX", "x"},  // the bomb, as Ctrl
    {SDLK_x, SDL_SCANCODE_X, "KeyX", "X"},
    {SDLK_p, SDL_SCANCODE_P, "KeyP", "p"},  // pause: the front end's, by the same code
    {SDLK_0, SDL_SCANCODE_0, "Digit0", "0"},
    {SDLK_9, SDL_SCANCODE_9, "Digit9", "("},  // with Shift: still the digit
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, "Backspace", "Backspace"},
    {SDLK_RETURN, SDL_SCANCODE_RETURN, "Enter", "Enter"},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, "NumpadEnter", "Enter"},
    {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, "ShiftLeft", "Shift"},
    {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, "ShiftRight", "Shift"},
    {SDLK_LALT, SDL_SCANCODE_LALT, "AltLeft", "Alt"},
    {SDLK_RALT, SDL_SCANCODE_RALT, "AltRight", "AltGraph"},
    {SDLK_PAUSE, SDL_SCANCODE_PAUSE, "Pause", "Pause"},
    {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, "CapsLock", "CapsLock"},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, "Escape", "Escape"},
    {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, "PageUp", "PageUp"},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, "PageDown", "PageDown"},
    {SDLK_END, SDL_SCANCODE_END, "End", "End"},
    {SDLK_HOME, SDL_SCANCODE_HOME, "Home", "Home"},
    {SDLK_SELECT, SDL_SCANCODE_SELECT, "Select", "Select"},
    {SDLK_EXECUTE, SDL_SCANCODE_EXECUTE, "Open", "Execute"},
    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, "PrintScreen", "PrintScreen"},
    {SDLK_INSERT, SDL_SCANCODE_INSERT, "Insert", "Insert"},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, "Delete", "Delete"},
    {SDLK_HELP, SDL_SCANCODE_HELP, "Help", "Help"},
    {SDLK_LGUI, SDL_SCANCODE_LGUI, "MetaLeft", "Meta"},
    {SDLK_RGUI, SDL_SCANCODE_RGUI, "MetaRight", "Meta"},
    {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, "ContextMenu", "ContextMenu"},
    {SDLK_KP_0, SDL_SCANCODE_KP_0, "Numpad0", "0"},
    {SDLK_KP_9, SDL_SCANCODE_KP_9, "Numpad9", "9"},
    {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply", "*"},
    {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, "NumpadAdd", "+"},
    {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, "NumpadSubtract", "-"},
    {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", "."},
    {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, "NumpadDivide", "/"},
    {SDLK_F1, SDL_SCANCODE_F1, "F1", "F1"},
    {SDLK_F11, SDL_SCANCODE_F11, "F11", "F11"},
    {SDLK_F24, SDL_SCANCODE_F24, "F24", "F24"},
    {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, "NumLock", "NumLock"},
    {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, "ScrollLock", "ScrollLock"},
    {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, "Semicolon", ";"},
    {SDLK_EQUALS, SDL_SCANCODE_EQUALS, "Equal", "="},
    {SDLK_COMMA, SDL_SCANCODE_COMMA, "Comma", ","},
    {SDLK_MINUS, SDL_SCANCODE_MINUS, "Minus", "-"},
    {SDLK_PERIOD, SDL_SCANCODE_PERIOD, "Period", "."},
    {SDLK_SLASH, SDL_SCANCODE_SLASH, "Slash", "/"},
    {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, "Backquote", "`"},
    {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, "BracketLeft", "["},
    {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, "Backslash", "\\"},
    {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, "BracketRight", "]"},
    {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, "Quote", "'"},
    // Keys outside the desktop's table: 1024 + their scancode on both.
    {SDLK_MUTE, SDL_SCANCODE_MUTE, "AudioVolumeMute", "AudioVolumeMute"},
    {SDLK_KP_EQUALS, SDL_SCANCODE_KP_EQUALS, "NumpadEqual", "="},
    {SDLK_UNDO, SDL_SCANCODE_UNDO, "Undo", "Undo"},
    {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash", "<"},
    {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, "", "Unidentified"},
};

TEST(PageKeys, EveryKeyHasTheDesktopsCode) {
  for (const SameKey& k : kSameKeys) {
    // The desktop's answer is the expected value, so the table holds no game codes of its own and
    // a change to the desktop's mapping must be matched by the page's.
    const auto desktop = host::gameKeyCode(k.sdlKey, k.scancode, KMOD_NONE);
    // Two empty results would compare equal below, so a row must first be shown to have a code at
    // all. This holds for the unknown key in the last row too.
    ASSERT_TRUE(desktop.has_value()) << k.code;
    // The two flags are Ctrl and Alt, both up to match KMOD_NONE. A mismatch here lets the loop go
    // on to the other rows, while a missing desktop code above ends the test.
    EXPECT_EQ(web::gameKeyCode(k.code, k.key, false, false), desktop) << k.code;
  }
}

// On another layout the desktop reads letters from the layout's key
// symbols; the page reads them from what the layout types.
TEST(PageKeys, LettersFollowTheLayoutAsOnTheDesktop) {
  // AZERTY types a where a US keyboard has Q, so position and letter disagree, and a lookup by
  // KeyQ alone would give the wrong letter's code.
  EXPECT_EQ(web::gameKeyCode("KeyQ", "a", false, false),
            host::gameKeyCode(SDLK_a, SDL_SCANCODE_Q, KMOD_NONE));  // AZERTY's A
  EXPECT_EQ(web::gameKeyCode("KeyY", "z", false, false),
            host::gameKeyCode(SDLK_z, SDL_SCANCODE_Y, KMOD_NONE));  // QWERTZ's Z
  // Here the position is not even a letter key on a US keyboard, so the typed letter must be
  // looked at before the punctuation that Period stands for.
  EXPECT_EQ(web::gameKeyCode("Period", "x", false, false),
            host::gameKeyCode(SDLK_x, SDL_SCANCODE_PERIOD, KMOD_NONE));  // Dvorak's X
}

// Compares the page with the desktop for Tab under each mix of Ctrl and Alt. An empty result on
// both sides counts as agreement, which is why no code is demanded first as in the table test.
TEST(PageKeys, TabAloneRaisesNothingAsOnTheDesktop) {
  const struct {
    bool ctrl, alt;
    // The same state as the two flags, in the form SDL reports it: one bit mask, where the page
    // passes Ctrl and Alt separately. The two forms must be kept in step in each row.
    Uint16 modifiers;
  } rows[] = {{false, false, KMOD_NONE},
              {true, false, KMOD_LCTRL},
              {false, true, KMOD_LALT},
              {true, true, KMOD_LCTRL | KMOD_LALT}};
  // A failure prints the flags as two digits, so 10 means Ctrl without Alt.
  for (const auto& row : rows)
    EXPECT_EQ(web::gameKeyCode("Tab", "Tab", row.ctrl, row.alt),
              host::gameKeyCode(SDLK_TAB, SDL_SCANCODE_TAB, row.modifiers))
        << row.ctrl << row.alt;
}

// The decision takes the key's position only, so it is the same whatever the layout types or which
// modifiers are down.
TEST(PageKeys, OnlyTheGamesArrowsSpaceAndTabAreKeptFromThePage) {
  // Left to the browser, the arrows and Space would scroll the page and Tab would move the focus
  // away.
  for (const char* code : {"ArrowLeft", "ArrowUp", "ArrowRight", "ArrowDown", "Space", "Tab"})
    EXPECT_TRUE(web::keptFromThePage(code)) << code;
  // These stay with the browser, among them F5 to reload, F12 for its tools, and R and W, which
  // with Ctrl reload and close the tab. Ctrl is on the list although the game uses it, so being a
  // game key is not enough to be kept.
  for (const char* code : {"ControlLeft", "F5", "F12", "KeyR", "KeyW", "Escape", "PageDown"})
    EXPECT_FALSE(web::keptFromThePage(code)) << code;
}

}  // namespace
}  // namespace vendra
