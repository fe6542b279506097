// The page's 15 ms clock: deadlines on a fixed grid, a late tick never made up.
#pragma once

namespace vendra::web {

inline constexpr double kTickMilliseconds = 15;

// The deadline of the tick after the one due at `previous`, seen at `now`
// (both in milliseconds) once that tick has run: one period later on the
// same grid, or, when that moment has already passed, one period from now.
constexpr double nextTickAt(double previous, double now, double period = kTickMilliseconds) {
  const double next = previous + period;
  return next > now ? next : now + period;
}

}  // namespace vendra::web
