// The two turned sprites, the plane and the bomb: which picture is turned
// into which target, how much of it, and about which pixel. The play steps
// turn them by these numbers; vendra-catalogue prints them for the art tools.
#pragma once

#include <string_view>

namespace vendra {

struct Rotation {
  std::string_view source;  // the upright picture's catalogue name
  std::string_view target;  // the target's catalogue name, redrawn every play tick
  int width, height;        // the part of the source that is turned, from its top-left corner
  int fillX, fillY;         // where the fill that clears the target starts
};

// Both are turned about the source pixel (29, 10), which lands on the target
// pixel (29, 28) (the bomb's picture is drawn in the plane's coordinates).
inline constexpr int kPivotX = 29;
inline constexpr int kPivotY = 10;
inline constexpr int kTargetPivotX = 29;
inline constexpr int kTargetPivotY = 28;

// The side of the target picture (planee.bmp, loaded for both) as the art
// makes it. The game takes the size from the picture itself and leaves out
// what the turn carries outside it.
inline constexpr int kRotationTargetSide = 64;

inline constexpr Rotation kPlaneRotation{"PlaneSprite", "Plane.Sprite", 58, 21, 10, 10};
inline constexpr Rotation kBombRotation{"BombSprite", "Bomb.Sprite", 46, 26, 2, 2};

}  // namespace vendra
