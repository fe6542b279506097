// The 15 ms frame clock's schedule.
#include "session/schedule.h"

namespace vendra {

TickClock::time_point nextDeadline(TickClock::time_point previous, TickClock::time_point now,
                                   TickClock::duration period) {
  const TickClock::time_point next = previous + period;
  // With a deadline at 100 ms, a tick that ends at 104 is followed at 115; one that ends at 115 or
  // later, say 120, is followed at 135.
  return next > now ? next : now + period;
}

int millisecondsUntil(TickClock::time_point deadline, TickClock::time_point now) {
  if (deadline <= now) return 0;
  // A plain cast would drop the fraction: 0.2 ms left must give 1, not 0.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
}

}  // namespace vendra
