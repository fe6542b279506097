// The 15 ms frame clock's schedule: deadlines on a fixed grid, a late tick
// never made up. Every front end reads its own steady clock and asks here.
#pragma once

#include <chrono>

namespace vendra {

using TickClock = std::chrono::steady_clock;

inline constexpr std::chrono::milliseconds kTickPeriod{15};

// The deadline of the tick after the one due at `previous`, seen at `now`
// once that tick has run: one period later on the same grid, or, when that
// moment has already passed, one period from now (no burst of missed ticks).
TickClock::time_point nextDeadline(TickClock::time_point previous, TickClock::time_point now,
                                   TickClock::duration period = kTickPeriod);

// Whole milliseconds to wait from `now` until `deadline`, rounded up so the
// wait never ends before the deadline; 0 when it has come.
int millisecondsUntil(TickClock::time_point deadline, TickClock::time_point now);

}  // namespace vendra
