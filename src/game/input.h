// One call into the game's input handlers, as a value: what a key, the
// pointer or a click did. Every front end, the recorder, a replay and the
// bot speak it, so a new kind of input is added here, in Game::handle, in the
// replay's words and in each front end's router, and nowhere else.
#pragma once

#include <cstdint>

namespace vendra {

struct Input {
  enum class Kind : std::uint8_t {
    keyDown,    // FormKeyDown(a)
    keyUp,      // FormKeyUp(a)
    mouseMove,  // PaintBox1MouseMove(a, b)
    click,      // PaintBox1Click()
  };
  Kind kind = Kind::click;
  int a = 0;  // the key code, or the pointer's x in picture pixels
  int b = 0;  // the pointer's y

  static constexpr Input keyDown(int key) { return {Kind::keyDown, key, 0}; }
  static constexpr Input keyUp(int key) { return {Kind::keyUp, key, 0}; }
  static constexpr Input mouseMove(int x, int y) { return {Kind::mouseMove, x, y}; }
  static constexpr Input click() { return {Kind::click, 0, 0}; }

  friend bool operator==(const Input&, const Input&) = default;
};

}  // namespace vendra
