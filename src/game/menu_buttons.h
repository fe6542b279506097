// The menu's two buttons: where their pictures go and the fixed region,
// bounds included, that lights them and takes their clicks.
#pragma once

namespace vendra {

struct MenuButton {
  int drawX, drawY;  // top-left corner of the button's picture
  int left, right;   // x range of the region, bounds included
  int top, bottom;   // y range of the region, bounds included
  constexpr bool contains(int x, int y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

// The regions are fixed numbers; they do not follow the pictures' sizes.
inline constexpr MenuButton kStartButton{30, 550, 31, 127, 550, 576};   // Start
inline constexpr MenuButton kExitButton{720, 550, 721, 760, 550, 574};  // Exit

}  // namespace vendra
