// Degrees and radians as the game converts them: by the factor 57.29, which
// is not quite a radian's degrees (so 90 is not exactly a quarter turn).
#pragma once

namespace vendra {

inline constexpr double kDegreesPerRadian = 57.29;

// An angle in degrees, for sin and cos.
constexpr double radians(double degrees) {
  return degrees / kDegreesPerRadian;
}

// An angle from atan, in degrees.
constexpr double degrees(double radians) {
  return radians * kDegreesPerRadian;
}

}  // namespace vendra
