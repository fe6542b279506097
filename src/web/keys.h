// The table from the browser's key events to the game's key codes, the same
// codes the desktop gives for the same keys.
#pragma once

#include <optional>
#include <string_view>

namespace vendra::web {

// The game's code for a key press or release, from the event's `code` (the
// key's place on the keyboard, "KeyA", "ArrowLeft") and `key` (what the
// layout makes of it, "a", "ArrowLeft"); nothing for Tab without Ctrl or
// Alt, which reaches no handler on the desktop either. Keys the desktop
// lists get its codes; letters follow the layout as there; every other key
// gets 1024 + its USB usage number, as the desktop gives 1024 + its scancode.
std::optional<int> gameKeyCode(std::string_view code, std::string_view key, bool ctrl, bool alt);

// Keys whose browser default (scrolling, moving the focus) the page keeps
// from happening: the arrows, Space and Tab.
bool keptFromThePage(std::string_view code);

}  // namespace vendra::web
